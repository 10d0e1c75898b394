#pragma once
// The rail trolley window on screen, "Geismar Diamond Tools": the trolley grid,
// the status box below it and the buttons to its right, placed as
// LayoutDiamond says; a right click on the grid opens "Set Offset", "Smooth In"
// and "Smooth Out", which do nothing yet. The window holds no logic: each
// button calls frmDiamond and shows the result.
#include "core/CommandKeywordTable.h"
#include "tools/rail/RailCommands.h"

#include <QDialog>

class CADctrl;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vn::rail {

class frmDiamondView : public QDialog {
public:
    frmDiamondView(frmDiamond& window, QWidget* owner);
    // Shows the window's present grid and status box.
    void Refresh();
    QTableWidget& Grid() { return *grid_; }
    QMenu& RightClickMenu() { return *menu_; }
    QPushButton* Button(const QString& caption) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void press(void (*action)(frmDiamond&));

    frmDiamond& window_;
    QTableWidget* grid_;
    QPlainTextEdit* status_;
    QMenu* menu_;
    std::vector<QPushButton*> buttons_;
};

// The keywords with the window shown, owned by the main window; no window
// without an owner (headless).
void RegisterRailCommands(CommandKeywordTable& table, CADctrl& cad, vn::roads::AlignmentQueries& roads,
                          QWidget* owner);

} // namespace vn::rail
