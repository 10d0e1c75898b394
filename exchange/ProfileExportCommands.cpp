#include "ProfileExportCommands.h"

#include "ExportSupport.h"

namespace vn::exchange {

namespace {

// Loads the export; shows it when there is a window and no file was named,
// otherwise saves its text.
template <class Export>
void Run(std::unique_ptr<Export> exported, const std::function<void(std::unique_ptr<Export>)>& show,
         const std::string& argument) {
    exported->Form_Load();
    if (show && argument.empty()) return show(std::move(exported));
    if (!exported->btnSave_Click(Unquoted(argument))) RefuseNoFileChosen();
}

} // namespace

void RegisterProfileExportCommands(vn::CommandKeywordTable& table, frmGrids& grids, OptimalRoad road,
                                   ProfileExportWindows windows) {
    table.Register("sands", [&grids, show = windows.showSands](const std::string& argument) {
        Run(std::make_unique<frmSANDSProfileExport>(grids), show, argument);
    });
    table.Register("optimal", [&grids, road, show = windows.showOptimal](const std::string& argument) {
        Run(std::make_unique<frmOptimal>(grids, road), show, argument);
    });
}

} // namespace vn::exchange
