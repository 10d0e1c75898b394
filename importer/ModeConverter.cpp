#include "ModeConverter.h"

#include "ModeLoader.h"
#include "platform/grid/GridFile.h"
#include "writers/ExportText.h"
#include "writers/GridExports.h"
#include "writers/RecordWriter.h"
#include "writers/UploadWriters.h"

namespace importer {

namespace {

void WriteAre(ImportContext& io, const std::string& target) {
    ExportLines lines;
    XYZ2Are(io.grdIN, lines, io.bar);
    WriteExportFile(target, lines.Text());
}

// The modes that write from the source grid file, loaded whole.
bool ReadsSourceGrid(std::int32_t mode) {
    switch (mode) {
    case ExportAre:
    case ExportCommaText:
    case ExportUpload400:
    case ExportXYZText:
    case ExportSRT:
    case ExportRecords:
    case ExportRawGridForScript:
        return true;
    default:
        return false;
    }
}

} // namespace

void RunExportMode(ExportContext& ctx, std::int32_t mode, const std::string& source,
                   const std::string& target) {
    vn::grid::Grid& grid = ctx.io.grdIN;
    if (ReadsSourceGrid(mode)) vn::grid::LoadGridFile(grid, source);
    switch (mode) {
    case ExportAre:
        return WriteAre(ctx.io, target);
    case ExportCommaText: // the grid's first column and its fixed rows are left out
        return WriteExportFile(target, GridText(grid, ',', grid.FixedRows(), 1));
    case ExportUpload400:
        return ConvertFile400(grid, target);
    case ExportXYZText:
        return ConvertFileXYZ(grid, target);
    case ExportDwyLines:
        LoadTextInto(grid, source, '\t');
        return ctx.readers.GPS2Dwy(ctx.io, source);
    case ExportSRT:
        return WriteExportFile(target, ConvertFileSRT(grid));
    case ExportRecords:
        return ConvertFileRecords(grid, target, ctx.today);
    case ExportRawGridForScript:
        return WriteExportFile(target, GridText(grid, '\t', 0, 0));
    default: // -104 and unknown modes
        return WriteExportFile(target, "");
    }
}

} // namespace importer
