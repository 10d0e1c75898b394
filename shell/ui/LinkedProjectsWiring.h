#pragma once
// The linked files hooked into the program: the command "links" (the window
// "Linked Files" on screen; headless, "links" lists the links and
// "links <path>" adds one and keeps the list), the command "source" (the raw
// file the current raw row came from), and the links' references rebuilt on
// "$LINK" whenever a project with links is opened.
class QWidget;
class frmAlpha;
class frmGrids;
class ProjectLifecycle;
namespace vn {
class CommandKeywordTable;
}

void WireLinkedProjects(vn::CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                        ProjectLifecycle& project, QWidget* window);
