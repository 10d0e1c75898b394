#pragma once
// The command keywords of the profile exports: "sands" (the SANDS profile text)
// and "optimal" (the pole-and-line survey text). Each loads its table and
// creates its text; on screen the window then shows them, headless (or with a
// file named as the argument) the text is saved at once, to the argument or to
// the file the save dialog gives.
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>

#include "frmOptimal.h"
#include "frmSANDSProfileExport.h"

namespace vn::exchange {

// Shows a loaded export window (it takes the logic); empty when run headless.
struct ProfileExportWindows {
    std::function<void(std::unique_ptr<frmSANDSProfileExport>)> showSands;
    std::function<void(std::unique_ptr<frmOptimal>)> showOptimal;
};

void RegisterProfileExportCommands(vn::CommandKeywordTable& table, frmGrids& grids, OptimalRoad road,
                                   ProfileExportWindows windows = {});

} // namespace vn::exchange
