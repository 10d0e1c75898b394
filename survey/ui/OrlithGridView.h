#pragma once
// The undoable grid on screen: a grid view of the OrlithGrid's inner grid that
// fills the control, serves as the grid's screen (Refresh, ShowCell, Copy onto the
// clipboard) and raises the grid's events with the inner grid's own arguments.
// MouseRow, MouseCol and EditText of the grid follow the view before any event is
// raised, so a handler reads them current. A committed edit writes the inner grid
// directly: no recording setter is involved.
#include "platform/ui/gridview/GridView.h"
#include "survey/OrlithGrid.h"

#include <QWidget>

class OrlithGridView : public QWidget, public OrlithGridScreen {
    Q_OBJECT
public:
    explicit OrlithGridView(OrlithGrid& grid, QWidget* parent = nullptr);
    ~OrlithGridView() override;

    OrlithGrid& grid() { return grid_; }
    vn::ui::GridView& view() { return *view_; }
    // The grid's events: 1 Click, 4 DblClick, 5 KeyDown, 6 MouseDown, 7 SelChange,
    // 8 ValidateEdit, 9 StartEdit, 10 ChangeEdit.
    vn::ui::GridViewEvents& events() { return view_->events; }

    void Refresh() override;
    void ShowCell(int row, int col) override;
    void Copy(const std::string& clipText) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OrlithGrid& grid_;
    vn::ui::GridView* view_;
};
