#pragma once
// Small window helpers: keeping tool windows on top, centring windows, and
// finding and closing the program's windows at shut-down.
#include <QWidget>
#include <string>

namespace Qivutils {

// Into / out of the topmost band, without moving or sizing; a null window is ignored.
void SetTopMost(QWidget* window);
void SetNotTopMost(QWidget* window);

// Places the window so that its centre is the reference window's centre.
void CentreForm(QWidget& window, const QWidget& reference);
// Places the window in the centre of its screen.
void CentreOnScreen(QWidget& window);

// True when one of the program's windows (shown or not) has exactly this object name.
bool IsFormLoaded(const std::string& name);
// Closes every window of the program, the last made first; failures are ignored.
void UnloadAllForms();

// Waits the given milliseconds while the windows keep painting and taking input;
// returns at once in a headless run, where nothing is on screen.
void WaitYielding(int ms);

// True only under the development environment; the built program is never there.
bool InIDE();

} // namespace Qivutils
