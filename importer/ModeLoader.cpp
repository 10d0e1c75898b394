#include "ModeLoader.h"

#include "platform/grid/GridFile.h"

namespace importer {

void LoadTextInto(vn::grid::Grid& grid, const std::string& source, char separator) {
    grid.SetRows(0);
    grid.SetCols(0);
    grid.SetClipSeparators(std::string{separator, '\r'});
    grid.LoadGrid(source, vn::grid::GridFileCustomText);
}

void RunImporterMode(ModeRun& run, std::int32_t mode) {
    if (const ModeStep step = FindModeStep(mode)) step(run);
}

} // namespace importer
