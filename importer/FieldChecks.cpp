#include "FieldChecks.h"

#include <fstream>

#include "GridCells.h"
#include "ReaderWarnings.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

namespace importer {

bool IsNumberText(std::string_view text) {
    return vb::ParseNumber(text).has_value();
}

bool RequireNumber(ImportContext& ctx, int row, std::string_view name, std::string_view text) {
    if (IsNumberText(text)) return true;
    const std::string what = vb::Trim(text).empty() ? "no " + std::string(name)
                                                    : "the " + std::string(name) + " " + Quoted(text) + " " +
                                                          vb::NumberFault(text);
    WarnAtRow(ctx, row, what + "; the line is left out");
    return false;
}

void OptionalNumber(ImportContext& ctx, int row, std::string_view name, std::string& text) {
    if (vb::Trim(text).empty() || IsNumberText(text)) return;
    WarnAtRow(ctx, row,
              "the " + std::string(name) + " " + Quoted(text) + " " + vb::NumberFault(text) +
                  "; it is left out");
    text.clear();
}

namespace {

bool Sound(ImportContext& ctx, int row, const std::string& fault) {
    if (fault.empty()) return true;
    WarnAtRow(ctx, row, fault + "; the line is left out");
    return false;
}

} // namespace

bool SoundNumbers(ImportContext& ctx, int row, std::initializer_list<NumberField> fields) {
    return Sound(ctx, row, rawwords::NumberFieldsFault(fields));
}

bool SoundObservation(ImportContext& ctx, int row, Sighting sighting, std::string_view horizontal,
                      std::string_view vertical, std::string_view slope, std::string_view target) {
    return Sound(ctx, row, rawwords::ObservationFault(sighting, horizontal, vertical, slope, target));
}

bool RequireName(ImportContext& ctx, int row, std::string_view name, std::string_view text) {
    if (!vb::Trim(text).empty()) return true;
    WarnAtRow(ctx, row, "no " + std::string(name) + "; the line is left out");
    return false;
}

std::string FileTail(const std::string& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    const std::streamoff from =
        size > static_cast<std::streamoff>(most) ? size - static_cast<std::streamoff>(most) : 0;
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return tail;
}

bool EndsInsideALine(const std::string& path) {
    const std::string tail = FileTail(path, 1);
    return !tail.empty() && !vb::EndsWithLineEnd(tail);
}

int FieldCount(const vn::grid::Grid& grid, int row) {
    int count = grid.Cols();
    while (count > 0 && grid.TextView(row, count - 1).empty()) --count;
    return count;
}

CutLine CutLastLine(const ImportContext& ctx, int startRow, int kindColumn) {
    const auto& in = ctx.grdIN;
    int last = in.Rows() - 1;
    while (last >= startRow && FieldCount(in, last) == 0) --last;
    if (last <= startRow || !EndsInsideALine(ctx.source)) return {};
    int before = last - 1;
    if (kindColumn >= 0)
        while (before >= startRow && CellAt(in, before, kindColumn) != CellAt(in, last, kindColumn)) --before;
    if (before < startRow) return {};
    // A missing line end alone cuts nothing: the line is cut when it stops short
    // of the last number the line before holds (a text after it, a code, may
    // be absent), or ends in a value that is not wholly a number where the line
    // before holds one. A line that reads whole is a good line.
    const int fields = FieldCount(in, last), modelFields = FieldCount(in, before);
    int needed = modelFields;
    while (needed > 0 && !IsNumberText(CellText(in, before, needed - 1))) --needed;
    if (fields < needed)
        return {last, "the file ends inside this line: it holds " + std::to_string(fields) +
                          " fields where line " + std::to_string(before + 1) + " holds " +
                          std::to_string(modelFields) + "; the line is left out"};
    const std::string value = CellText(in, last, fields - 1), model = CellText(in, before, fields - 1);
    if (IsNumberText(model) && !IsNumberText(value))
        return {last, "the file ends inside this line: its last value " + Quoted(value) +
                          " is not a number (" + Quoted(model) + " on line " + std::to_string(before + 1) +
                          "); the line is left out"};
    return {};
}

void LeaveOutCutLastLine(ImportContext& ctx, int startRow, int kindColumn) {
    const CutLine cut = CutLastLine(ctx, startRow, kindColumn);
    if (cut.row < 0) return;
    WarnAtRow(ctx, cut.row, cut.why);
    LeaveOutLine(ctx, cut.row, kindColumn);
}

void NameOverlongLine(ImportContext& ctx, int row, std::string_view line) {
    if (line.size() > kLongestRecordLine)
        WarnAtRow(ctx, row,
                  "the line is " + std::to_string(line.size()) +
                      " characters long, no record; it is left out");
}

void LeaveOutLine(ImportContext& ctx, int row, int kindColumn) {
    vn::grid::Grid& grid = ctx.grdIN;
    ctx.linesLeftOut.emplace(row, CellText(grid, row, kindColumn < 0 ? 0 : kindColumn));
    for (int c = 0; c < grid.Cols(); ++c) grid.SetTextMatrix(row, c, "");
}

void LeaveOutSetupAt(ImportContext& ctx, int row) {
    ctx.out.LeaveOutSetup();
    ctx.setupLeftOutRow = row;
}

bool ObservationUnderLeftOutSetup(ImportContext& ctx, int row) {
    if (!ctx.out.SetupLeftOut()) return false;
    WarnAtRow(ctx, row,
              "its set-up (line " + std::to_string(ctx.setupLeftOutRow + 1) +
                  ") is left out, so it cannot be placed; the line is left out");
    return true;
}

void LeaveOutOverfullLines(ImportContext& ctx, int kindColumn, FieldsOfKind fieldsOf) {
    auto& in = ctx.grdIN;
    for (int r = 0; r < in.Rows(); ++r) {
        const std::string kind = CellText(in, r, kindColumn);
        const int most = fieldsOf(kind), fields = FieldCount(in, r);
        if (most == 0 || fields <= most) continue;
        WarnAtRow(ctx, r,
                  "the line holds " + std::to_string(fields) + " fields, more than a " + Quoted(kind) +
                      " record's " + std::to_string(most) +
                      " (decimal commas?); numbers are read with a decimal point; the line is left out");
        LeaveOutLine(ctx, r, kindColumn);
    }
}

std::string SplitNumberFault(const std::function<std::string_view(int)>& cell, NumberCells cells) {
    const std::string fault = rawwords::SplitNumberFault(cell, cells.first, cells.last, cells.textAfter);
    return fault.empty() ? fault : fault + "; the line is left out";
}

void LeaveOutSplitNumbers(ImportContext& ctx, int kindColumn, NumberCellsOfKind cellsOf) {
    auto& in = ctx.grdIN;
    for (int r = 0; r < in.Rows(); ++r) {
        const NumberCells cells = cellsOf(CellAt(in, r, kindColumn));
        if (cells.last < cells.first) continue;
        const std::string fault = SplitNumberFault([&](int c) { return CellAt(in, r, c); }, cells);
        if (fault.empty()) continue;
        WarnAtRow(ctx, r, fault);
        LeaveOutLine(ctx, r, kindColumn);
    }
}

void LeaveOutOverlongLines(ImportContext& ctx) {
    auto& in = ctx.grdIN;
    for (int r = 0; r < in.Rows(); ++r) {
        std::size_t length = 0;
        for (int c = 0; c < in.Cols(); ++c) length += in.TextView(r, c).size() + (c > 0);
        if (length <= kLongestRecordLine) continue;
        WarnAtRow(ctx, r,
                  "the line is " + std::to_string(length) + " characters long, no record; it is left out");
        LeaveOutLine(ctx, r);
    }
}

} // namespace importer
