#pragma once
// The linked files hooked into the program: the command "links" (the window
// "Linked Files" on screen; headless, "links" lists the links and
// "links <path>" adds one and keeps the list), the command "source" (the raw
// file the current raw row came from), and the links' references rebuilt on
// "$LINK" whenever a project with links is opened; and the choice of a linked
// project for a tool that wants a second surface model.
#include <functional>
#include <string>
#include <vector>

class QWidget;
class frmAlpha;
class frmGrids;
class ProjectLifecycle;
namespace vn {
class CommandKeywordTable;
}

void WireLinkedProjects(vn::CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                        ProjectLifecycle& project, QWidget* window);

// The linked projects offered in the check-box list "Select" with its "&Add"
// button (a link added, the list offered again); the first chosen project's
// path, "" when none. Headless the answer queue answers: the chosen paths
// separated by commas, or "+" to add a link first.
std::string ChooseLinkedProject(frmAlpha& alpha, QWidget* window);

// The open project's linked projects (the rows ticked as linked projects).
std::vector<std::string> LinkedProjectPaths(frmAlpha& alpha);
// The window "Linked Files" shown for the user to edit the links; closed runs
// once it is closed (its "&OK" or its close box). Without a window nothing.
void EditLinkedFiles(frmAlpha& alpha, QWidget* window, std::function<void()> closed);
