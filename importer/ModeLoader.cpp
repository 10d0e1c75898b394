#include "ModeLoader.h"

#include "GridFile.h"
#include "ImporterErrors.h"
#include "QivFiles.h"
#include "VnError.h"
#include "readers/JobReader.h"

namespace importer {

namespace {

// Opens the source for a reader that reads it line by line; the handle is closed
// when the reader is done or fails.
class OpenSource {
public:
    explicit OpenSource(const std::string& source)
        : handle_(Qivutils::OpenFile(source, Qivutils::InputNotEmpty, true)) {
        if (handle_ < 0) vn::Raise(FaultFileNotFound, source + ": the file is empty or cannot be opened");
    }
    ~OpenSource() { Qivutils::CloseFile(handle_); }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;
    int handle() const { return handle_; }

private:
    int handle_;
};

// Coordinate lines without point names: five cells, the fifth moved to the front
// and filled with the line number from 1.
void NumberRows(vn::grid::Grid& grid) {
    grid.SetCols(5);
    grid.SetColPosition(4, 0);
    for (int r = 0; r < grid.Rows(); ++r) grid.SetTextMatrix(r, 0, std::to_string(r + 1));
}

// The XYZ header rule: the reader's flag is false when the second character of
// the first line's second field is "E".
bool XYZHeaderFlag(const vn::grid::Grid& grid) {
    std::string_view field = grid.Rows() > 0 && grid.Cols() > 1 ? grid.TextView(0, 1) : std::string_view();
    return !(field.size() > 1 && field[1] == 'E');
}

// A DC file with a second part: the DC records before the separator line, then
// the second part over the whole file for the rows the DC reader added. Without a
// separator (or with it on the first line) nothing is read.
void ReadDCInTwoParts(ImportContext& ctx, ModeReaders& readers, const std::string& source, bool jobPart) {
    int first = ctx.out.CurrentRow() + 1;
    LoadTextInto(ctx.grdIN, source, '\t');
    int separator = ctx.grdIN.Cols() > 0 ? ctx.grdIN.FindRow(kDCPartSeparator, 0, 0, true, true) : -1;
    if (separator <= 0) return;
    ctx.grdIN.SetRows(separator);
    if (jobPart) {
        readers.TrimbleDC2VN5(ctx);
        LoadTextInto(ctx.grdIN, source, '\t');
        int last = ctx.out.CurrentRow();
        readers.dcjobfile(ctx, first, last);
    } else {
        readers.OldTrimbleDC2VN5(ctx);
        LoadTextInto(ctx.grdIN, source, ',');
        readers.dcCSVfile(ctx, first, ctx.out.CurrentRow());
    }
}

void ReadGeodimeterJob(ImportContext& ctx, ModeReaders& readers, const std::string& source) {
    if (readers.isaCorvanejob(source)) {
        OpenSource file(source);
        readers.ReadVarnelCEJobFile(ctx, file.handle());
        return;
    }
    LoadTextInto(ctx.grdIN, source, '\t');
    Job2VN5(ctx);
}

void ReadGridFile(ImportContext& ctx, const std::string& source) {
    ctx.grdIN.SetRows(0);
    ctx.grdIN.SetCols(0);
    ctx.grdIN.LoadGrid(source, vn::grid::GridFileNative);
}

} // namespace

void LoadTextInto(vn::grid::Grid& grid, const std::string& source, char separator) {
    grid.SetRows(0);
    grid.SetCols(0);
    grid.SetClipSeparators(std::string{separator, '\r'});
    grid.LoadGrid(source, vn::grid::GridFileCustomText);
}

void RunImporterMode(ImportContext& ctx, ModeReaders& readers, std::int32_t mode, const std::string& source) {
    auto text = [&](char separator) { LoadTextInto(ctx.grdIN, source, separator); };
    switch (mode) {
    case ModeGeodimeterJob:
        return ReadGeodimeterJob(ctx, readers, source);
    case ModeXYZ:
        text(',');
        return readers.XYZ2VN5(ctx, 0, false);
    case ModeNikon700:
        text(',');
        return readers.FM7002VN5(ctx);
    case ModeUnnamedCoordinates:
        text(',');
        NumberRows(ctx.grdIN);
        return readers.XYZ2VN5(ctx, 0, false);
    case ModeGenio:
    case ModeGenioFile: {
        OpenSource file(source);
        return readers.ReadGIOfile(ctx, file.handle(), 1);
    }
    case ModeGPSLineData:
        text('\t');
        return readers.GPS2Dwy(ctx, source);
    case ModePreviousRawGrid:
        ReadGridFile(ctx, source);
        return readers.VN42VN5(ctx);
    case ModeNikon400:
        text(',');
        return readers.Nik4002VN5(ctx);
    case ModeLandScapeAsc:
        readers.LS2VN5(ctx, source);
        return;
    case ModeOldTrimbleDC:
        text('\t');
        return readers.OldTrimbleDC2VN5(ctx);
    case ModePointXYZCode:
        text(',');
        return readers.PTXYZFDD2VN5(ctx);
    case ModeTrimbleDCJob:
        return ReadDCInTwoParts(ctx, readers, source, true);
    case ModeLeicaIDX:
        text('\t');
        return readers.LeicaIDXtoVN5(ctx);
    case ModeLeicaGsi16:
        text('\t');
        return readers.LeicaQuenbytoVN5(ctx);
    case ModeTrimbleDC:
        text('\t');
        return readers.TrimbleDC2VN5(ctx);
    case ModeXYZWithHeader:
        text(',');
        return readers.XYZ2VN5(ctx, 1, XYZHeaderFlag(ctx.grdIN));
    case ModeLeicaGsi8:
        text('\t');
        return readers.LeicaVastreltoVN5(ctx);
    case ModeTrimbleDCCsv:
        return ReadDCInTwoParts(ctx, readers, source, false);
    case ModeSDRCoordinates:
        text('\t');
        return readers.SDRCoordinatesToVN5(ctx);
    case ModeTC315:
        text('\t');
        return readers.TrimbleTC315toVN5(ctx);
    default: // 105, 127 (no reader yet) and unknown modes: the header row only
        return;
    }
}

} // namespace importer
