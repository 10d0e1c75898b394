/*
 * Converts an old grid, loaded whole, row by row into calls on the output writers. The mode step
 * clears the input grid, loads the file and starts the walk; a short-lived row reader then picks
 * an action from the row's kind. No state passes between rows except through the output, where
 * extra values join the row written last. Input order therefore matters, and so does the order of
 * writer calls within a row.
 */
#include "PreviousRawGridReader.h"
#include "importer/ModeLoader.h"
#include "platform/grid/GridFile.h"

#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ReaderWarnings.h"

#include <algorithm>
#include <utility>

namespace importer {

namespace {

// The names fit control and shot rows. Set-up and "ATTRIB" rows read other values through the same
// names, so a changed number here affects those too.
enum Column {
    Kind = 0,
    Point = 1,
    Code = 2,
    TargetHeight = 3,
    Horizontal = 4,
    Vertical = 5,
    Slope = 6,
    CodeType = 8,
    East = 12,
    North = 13,
    Height = 14,
    PointOrder = 15,
};

class RowReader {
public:
    RowReader(ImportContext& ctx, int row) : ctx_(ctx), row_(row) {}

    // Kinds are matched exactly, case and blanks included. A row with an empty kind is passed over
    // silently; any other unmatched kind gets a warning.
    void Read() {
        const std::string_view kind = cell(Kind);
        if (kind == "*CO*")
            remark(cell(Point));
        else if (kind == "SETUP")
            setup();
        else if (kind == "BS CONTROL" || kind == "CONTROL")
            control();
        else if (kind == "SHOT")
            point(PreviousCode(text(Code)) + std::string(CodeTypeSuffix(cell(CodeType))), true);
        else if (kind == "XYZ")
            point(PreviousCode(text(Code)), false);
        else if (kind == "ATTRIB")
            dims();
        else if (kind == "REMARK")
            remark(vb::Trim(cell(Point)));
        else if (!kind.empty())
            WarnAtRow(ctx_, row_, "the row kind " + Quoted(kind) + " is not known; the row is left out");
    }

private:
    std::string_view cell(int col) const { return CellAt(ctx_.grdIN, row_, col); }
    std::string text(int col) const { return std::string(cell(col)); }
    // A coordinate that is not wholly a number ("5000,000", NaN) is named and left out.
    std::string coordinate(int col, std::string_view name) const {
        // A copy is checked, because the check empties the text it is given when that is no
        // number.
        std::string value = text(col);
        OptionalNumber(ctx_, row_, name, value);
        return value;
    }
    // The commas stay when a value is left out, so the others keep their places: a refused easting
    // with 200.5 and 10 gives ",200.5,10".
    std::string combinedCoordinates() const {
        return coordinate(East, "easting") + "," + coordinate(North, "northing") + "," +
               coordinate(Height, "height");
    }
    void item(const char* label, std::string value) {
        std::string key = label;
        ctx_.out.AddDataItem(key, value);
    }
    // A negative column stands for a value the row does not have and is passed on as empty text.
    void rawData(int horizontal, int vertical, int slope, int target) {
        auto at = [&](int col) { return col < 0 ? std::string() : text(col); };
        std::string h = at(horizontal), v = at(vertical), d = at(slope), t = at(target);
        ctx_.out.AddRawData(h, v, d, t);
    }

    void remark(std::string_view value) {
        std::string remarkText(value);
        ctx_.out.AddRemark(remarkText);
    }

    // A set-up with its coordinates, then its backsight row with the backsight angle.
    void setup() {
        // Without a station name nothing of the row is written, neither coordinates nor backsight.
        if (cell(Point).empty()) return;
        std::string station = text(Point), height = text(Code), noCode;
        ctx_.out.AddSetup(station, height, noCode);
        std::string e = coordinate(East, "easting"), n = coordinate(North, "northing"),
                    z = coordinate(Height, "height");
        // Must come before AddRO, which starts the backsight row; the coordinates belong to the
        // set-up.
        ctx_.out.AddCoords(e, n, z);
        std::string backsight = text(TargetHeight), backsightCode = text(Horizontal);
        ctx_.out.AddRO(backsight, backsightCode);
        rawData(Slope, -1, -1, -1);
        item("373839", combinedCoordinates());
    }

    void control() {
        std::string point = text(Point), code = text(Code);
        ctx_.out.AddRO(point, code);
        rawData(Horizontal, Vertical, Slope, TargetHeight);
        item("373839", combinedCoordinates());
    }

    // Without observed, as for "XYZ" rows, the angle, distance and target height cells are not
    // read.
    void point(std::string code, bool observed) {
        std::string name = text(Point);
        ctx_.out.AddPoint(name, code);
        if (observed) rawData(Horizontal, Vertical, Slope, TargetHeight);
        item("373839", combinedCoordinates());
        item("PtOrder", text(PointOrder));
    }

    void dims() {
        std::string d1 = text(Code), d2 = text(TargetHeight), d3 = text(Horizontal);
        ctx_.out.AddDims(d1, d2, d3);
    }

    ImportContext& ctx_;
    int row_;
};

} // namespace

std::string PreviousCode(std::string code) {
    // Brackets go first, so a "#" inside them is then in front and goes too: "(#12)" becomes
    // "#12", then "12". A lone "(" stays, and "##A" loses just one "#".
    if (code.find('(') != std::string::npos && code.find(')') != std::string::npos)
        std::erase_if(code, [](char ch) { return ch == '(' || ch == ')'; });
    if (!code.empty() && code.front() == '#') code.erase(0, 1);
    return code;
}

// The type is compared as text, so "01" does not match "1". The leading blank parts the suffix
// from the code: "TR" with type "5" gives "TR G C".
std::string_view CodeTypeSuffix(std::string_view type) {
    static constexpr std::pair<std::string_view, std::string_view> kSuffixes[] = {
        {"1", " C"},    {"2", " C"},    {"6", " C"},    {"3", " G"},    {"4", " CL"},   {"5", " G C"},
        {"7", " C CL"}, {"8", " C CL"}, {"11", " SQC"}, {"12", " BPE"}, {"13", " BPP"},
    };
    for (const auto& [code, suffix] : kSuffixes)
        if (code == type) return suffix;
    return {};
}

void VN42VN5(ImportContext& ctx) {
    vn::Guarded("VN42VN5", ErrVN42VN5, [&] {
        ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
        for (int r = 1; r < ctx.grdIN.Rows(); ++r) {
            walk.Row(r);
            RowReader(ctx, r).Read();
        }
    });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

// The previous version's raw grid file, loaded whole. A file that is no such
// grid is the user's: a plain message naming it and why, nothing read.
void ReadPreviousRawGridMode(ModeRun& run) {
    run.ctx.grdIN.SetRows(0);
    run.ctx.grdIN.SetCols(0);
    try {
        run.ctx.grdIN.LoadGrid(run.source, vn::grid::GridFileNative);
    } catch (const vn::grid::GridFileError& fault) {
        std::string why = fault.what();
        // The message names the file itself, so a leading "name: " is cut from the reason; the 2
        // covers the colon and blank.
        if (why.starts_with(run.source + ": ")) why.erase(0, run.source.size() + 2);
        throw vn::CommandRefused(
            ErrVN42VN5, "The file " + run.source + " was not imported: it is no raw grid file (" + why + ")",
            "ReadPreviousRawGridMode");
    }
    // Stands outside the try, so a fault while mapping rows is not reported as an unreadable grid
    // file.
    run.readers.VN42VN5(run.ctx);
}

} // namespace

IMPORTER_REGISTER_MODE(ModePreviousRawGrid, ReadPreviousRawGridMode, "Previous Version Raw Grid", "", nullptr,
                       false);

} // namespace importer
