#pragma once
// Where a window owned by the main window opens: centred over its owner and
// wholly on the screen that holds the owner, its title bar and frame included;
// a window too large for that screen is made smaller to fit.
class QWidget;

namespace vn::ui {

// Places the window as above and shows it; with no owner it is only shown.
void ShowOnOwnersScreen(QWidget& window, const QWidget* owner);

} // namespace vn::ui
