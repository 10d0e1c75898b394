#include "DCSecondParts.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ModeLoader.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

constexpr long ErrDCSecondPart = 20;

// The row after the separator line, or the row count when there is none.
int SecondPartStart(const vn::grid::Grid& in) {
    int separator = in.Cols() > 0 ? in.FindRow(kDCPartSeparator, 0, 0, true, true) : -1;
    return separator < 0 ? in.Rows() : separator + 1;
}

// The first row from `from` on whose cell 0 is the text, or -1.
int FindLine(const vn::grid::Grid& in, std::string_view text, int from) {
    return from < in.Rows() && in.Cols() > 0 ? in.FindRow(text, from, 0, true, true) : -1;
}

bool IsGPSRow(const vn::grid::Grid& out, int row) {
    return out.TextView(row, 0).substr(0, 3) == "GPS";
}

std::string PointOf(const vn::grid::Grid& out, int row) {
    int col = out.Columns().Index("5");
    return col < 0 ? std::string() : out.TextMatrix(row, col);
}

void DropGPSPrefix(vn::grid::Grid& out, int row) {
    out.SetTextMatrix(row, 0, out.TextMatrix(row, 0).substr(3));
}

// The label of a job line (the text before the first "="), or nothing.
std::optional<std::string_view> LabelOf(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return line.substr(0, eq);
}

// The rows of GPS points whose values were not read whole taken off the output
// (a point without them cannot be placed); `last` moves up with them.
void RemoveRows(ImportContext& ctx, const std::vector<int>& rows, int& last) {
    vn::grid::Grid& out = ctx.out.grid();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        out.RemoveItem(*row);
        out.SetRows(out.Rows() + 1);
        --last;
    }
    ctx.out.SetCurrentRow(last);
}

class JobPart {
public:
    JobPart(ImportContext& ctx) : ctx_(ctx), in_(ctx.grdIN), start_(SecondPartStart(ctx.grdIN)) {}

    // False when a value of the point was not read whole (named): its row is
    // to be left out.
    bool Complete(int row) {
        vn::grid::Grid& out = ctx_.out.grid();
        const std::string kind = out.TextMatrix(row, 0), point = PointOf(out, row);
        if (kind == "GPSSTNINFO")
            return read(row,
                        earlier(FindLine(in_, "5=" + point, start_), FindLine(in_, "2=" + point, start_)),
                        {"37", "38", "39"}, "39");
        if (kind == "GPSSETUP")
            return read(row, FindLine(in_, "2=" + point, start_), {"37", "38", "39"}, "39");
        if (kind == "GPS") return read(row, FindLine(in_, "5=" + point, start_), {"7", "8", "9"}, "9");
        if (kind == "GPSCONTROL")
            return read(row, FindLine(in_, "62=" + point, start_), {"21", "7", "8", "9"}, "9");
        return true;
    }

private:
    static int earlier(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

    struct Pair {
        int row;
        std::string label, value;
    };

    // The labelled lines after the found line, up to the closing label (and a
    // target height "6=" right after a closing "9="), each checked before any
    // is written.
    bool read(int row, int found, std::initializer_list<std::string_view> labels, std::string_view closing) {
        if (found < 0) return true;
        std::vector<Pair> pairs;
        for (int r = found + 1; r < in_.Rows(); ++r) {
            const std::string_view line = CellAt(in_, r, 0);
            std::optional<std::string_view> label = LabelOf(line);
            if (!label || std::find(labels.begin(), labels.end(), *label) == labels.end()) continue;
            pairs.push_back(pair(r, *label, line));
            if (*label != closing) continue;
            if (closing == "9" && r + 1 < in_.Rows() && CellAt(in_, r + 1, 0).substr(0, 2) == "6=")
                pairs.push_back(pair(r + 1, "6", CellAt(in_, r + 1, 0)));
            break;
        }
        for (const Pair& p : pairs)
            if (!sound(p)) return false;
        ctx_.out.SetCurrentRow(row);
        for (Pair& p : pairs)
            if (!p.value.empty()) ctx_.out.AddDataItem(p.label, p.value);
        return true;
    }

    static Pair pair(int r, std::string_view label, std::string_view line) {
        return {r, std::string(label), std::string(line.substr(line.find('=') + 1))};
    }

    // Every label read here holds a number (a coordinate, an angle, a distance):
    // one that is not wholly a number, or is empty on the line a file ends
    // inside, is named and its point left out.
    bool sound(const Pair& p) {
        const bool cut = vb::Trim(p.value).empty() && p.row == in_.Rows() - 1 && EndsInsideALine(ctx_.source);
        if (cut) WarnAtRow(ctx_, p.row, "the file ends inside this line; the point is left out");
        return !cut && SoundNumbers(ctx_, p.row, {{"value of label " + p.label, p.value, false}});
    }

    ImportContext& ctx_;
    const vn::grid::Grid& in_;
    int start_;
};

} // namespace

void dcjobfile(ImportContext& ctx, int& first, int& last) {
    vn::Guarded("dcjobfile", ErrDCSecondPart, [&] {
        vn::grid::Grid& out = ctx.out.grid();
        JobPart part(ctx);
        std::vector<int> leftOut;
        const int end = last;
        for (int r = first; r <= end && r < out.Rows(); ++r) {
            if (!IsGPSRow(out, r)) continue;
            if (!part.Complete(r)) leftOut.push_back(r);
            DropGPSPrefix(out, r);
        }
        RemoveRows(ctx, leftOut, last);
    });
}

void dcCSVfile(ImportContext& ctx, int first, int last) {
    vn::Guarded("dcCSVfile", ErrDCSecondPart, [&] {
        vn::grid::Grid& out = ctx.out.grid();
        const vn::grid::Grid& in = ctx.grdIN;
        const int start = SecondPartStart(in);
        const CutLine cut = CutLastLine(ctx, start);
        std::vector<int> leftOut; // GPS points whose coordinate line was not read whole
        for (int r = first; r <= last && r < out.Rows(); ++r) {
            if (!IsGPSRow(out, r)) continue;
            const std::string point = PointOf(out, r);
            int found = point.empty() ? -1 : FindLine(in, point, start);
            if (found >= 0 && found == cut.row) {
                WarnAtRow(ctx, found, cut.why);
                leftOut.push_back(r);
            } else if (found >= 0 && FieldCount(in, found) > 4 && IsNumberText(CellAt(in, found, 4))) {
                // "RO1,5100,000,2000.000,12.000": decimal commas split the numbers.
                WarnAtRow(ctx, found,
                          "the line holds " + std::to_string(FieldCount(in, found)) +
                              " fields and a number after its height (decimal commas?); numbers are read "
                              "with a decimal point; the line is left out");
                leftOut.push_back(r);
            } else if (found >= 0) {
                std::string e = CellText(in, found, 2), n = CellText(in, found, 1),
                            z = CellText(in, found, 3);
                if (!SoundNumbers(ctx, found, {{"northing", n}, {"easting", e}, {"height", z, false}})) {
                    leftOut.push_back(r);
                } else {
                    ctx.out.SetCurrentRow(r);
                    ctx.out.AddCoords(e, n, z);
                }
            }
            DropGPSPrefix(out, r);
        }
        RemoveRows(ctx, leftOut, last);
    });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

// A DC file with a second part: the DC records before the separator line, then
// the second part over the whole file for the rows the DC reader added. Without a
// separator (or with it on the first line) nothing is read.
void ReadDCInTwoParts(ModeRun& run, bool jobPart) {
    ImportContext& ctx = run.ctx;
    int first = ctx.out.CurrentRow() + 1;
    LoadTextInto(ctx.grdIN, run.source, '\t');
    int separator = ctx.grdIN.Cols() > 0 ? ctx.grdIN.FindRow(kDCPartSeparator, 0, 0, true, true) : -1;
    if (separator <= 0) return;
    ctx.grdIN.SetRows(separator);
    if (jobPart) {
        run.readers.TrimbleDC2VN5(ctx);
        LoadTextInto(ctx.grdIN, run.source, '\t');
        int last = ctx.out.CurrentRow();
        run.readers.dcjobfile(ctx, first, last);
    } else {
        run.readers.OldTrimbleDC2VN5(ctx);
        LoadTextInto(ctx.grdIN, run.source, ',');
        run.readers.dcCSVfile(ctx, first, ctx.out.CurrentRow());
    }
}

void ReadDCWithJobPartMode(ModeRun& run) {
    ReadDCInTwoParts(run, true);
}

void ReadDCWithCsvPartMode(ModeRun& run) {
    ReadDCInTwoParts(run, false);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeTrimbleDCJob, ReadDCWithJobPartMode, "Trimble DC with Job Part", "jobdc");
IMPORTER_REGISTER_MODE(ModeTrimbleDCCsv, ReadDCWithCsvPartMode, "Trimble DC with CSV Part", "dccsv");

} // namespace importer
