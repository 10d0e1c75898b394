#pragma once
// The user's guide shown inside the program, for a machine without a web
// browser: one modeless window ("Varnel User's Guide") over the main window
// with the guide's help page (its pictures and links to its chapters work),
// a line saying where the page is, and Close. Shown again, the same window
// comes to the front.
#include <string>

class QWidget;

namespace vn::shell {

inline constexpr const char* kGuideViewerTitle = "Varnel User's Guide";

// Shows the page in the guide viewer; the window.
QWidget* ShowGuideViewer(QWidget* parent, const std::string& pagePath);

// Whether the desktop has a web browser to open the guide's page: $BROWSER,
// or xdg-open with a program set for HTML pages.
bool DesktopHasWebBrowser();

} // namespace vn::shell
