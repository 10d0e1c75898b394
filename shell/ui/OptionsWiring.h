#pragma once
// The shell's settings windows put together: the options window (commands
// "options", "optsgrid", "optpgrid"; the import command's "Import" page; the
// file dialogs' Options buttons), the settings editor ("opts") and the side-bar
// palette ("tooltoolsfly"; docked at start when [General] InitalEditToolDock
// is "1"). Without a screen the options window and the settings editor write
// what they show to the command feedback and change nothing; the options
// window then answers as OK would, so an import goes on.
#include <memory>
#include <string>

#include "core/CommandKeywordTable.h"

class QWidget;
class frmAlpha;
class frmAlphaView;
class frmEditTools;
class frmGrids;
class frmStatus;

namespace vn::shell {

// The options window on the page with that caption (all pages when empty);
// true after OK.
bool ShowOptions(QWidget* window, frmStatus& status, frmGrids* grids, const std::string& page);

// The side-bar palette, made once and docked in its band on screen.
class Sidebar {
public:
    Sidebar(frmAlpha& alpha, frmAlphaView* window);
    ~Sidebar();
    frmEditTools& Logic() { return *logic_; }

private:
    std::unique_ptr<frmEditTools> logic_;
};

void RegisterOptionsCommands(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids, Sidebar& sidebar,
                             QWidget* window);

} // namespace vn::shell
