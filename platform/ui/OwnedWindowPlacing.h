#pragma once
// Where a window owned by the main window opens: centred over its owner and
// wholly on the screen that holds the owner, its title bar and frame included;
// a window too large for that screen is made smaller to fit, down to the least
// size of its contents: a window larger than the screen even then starts at the
// screen's left and top edges, its title bar on the screen.
class QWidget;

namespace vn::ui {

// Places the window as above and shows it; with no owner it is only shown.
void ShowOnOwnersScreen(QWidget& window, const QWidget* owner);

} // namespace vn::ui
