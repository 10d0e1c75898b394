/*
 * Passes the OrlithGrid's screen calls on to a child GridView and carries the view's mouse cell
 * and edit text back to the grid through signals.
 */
#include "OrlithGridView.h"

#include "platform/ui/Cp1252.h"

#include <QApplication>
#include <QClipboard>

OrlithGridView::OrlithGridView(OrlithGrid& grid, QWidget* parent)
    : QWidget(parent), grid_(grid), view_(new vn::ui::GridView(grid.VSFlexgrid(), this)) {
    setFocusProxy(view_);
    grid_.Screen().SetScreen(this);
    connect(view_, &vn::ui::GridView::mouseCellChanged, this,
            [this] { grid_.Screen().SetMousePosition(view_->MouseRow(), view_->MouseCol()); });
    connect(view_, &vn::ui::GridView::editStateChanged, this,
            [this] { grid_.Screen().SetEditText(view_->EditText()); });
}

OrlithGridView::~OrlithGridView() {
    // The grid is only referenced and can outlive this widget, so it must not keep a pointer to
    // it.
    grid_.Screen().SetScreen(nullptr);
}

void OrlithGridView::Refresh() {
    view_->Refresh();
}

void OrlithGridView::ShowCell(int row, int col) {
    view_->ShowCell(row, col);
}

void OrlithGridView::Copy(const std::string& clipText) {
    QApplication::clipboard()->setText(vn::ui::ToQString(clipText));
}

void OrlithGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
}
