/*
 * Builds plain-text listings of survey points from the feature grid, taking each point's
 * coordinates from the raw grid row that its FeatRaw cell names. One listing covers the STATION
 * groups in fixed columns; the other covers all points or the selected ones, laid out in fixed
 * columns or by a caller's definition string. GenerateScheduleLine splits that definition at its
 * dollar signs and Field fills in each value. Both listings gather their whole text in memory and
 * hand it to Write once, at the end. The loops rely on the feature grid being in tree order, group
 * row first.
 */
#include "SurveyListings.h"
#include "FeatureLevels.h"

#include "AttributeLine.h"
#include "FieldOrder.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "frmGrids.h"

#include <fstream>

namespace survey {

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;

// Pads on the right and never cuts, so an overlong text keeps its characters and pushes the later
// columns along. Width 0 leaves the text as it is.
std::string Left(std::string text, std::size_t width) {
    if (width > 0 && text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string ListingFixed3(double value) {
    return vb::FormatFixed(value, 3);
}

// "E(10.2)": the name, the width (0 for none) and the decimals (-1 for none).
void ParseField(const std::string& field, std::string& name, int& width, int& decimals) {
    // "E(10.2)" gives E, 10 and 2; "E(10)" gives width 10 and leaves decimals at -1; a bare "E"
    // returns early with both defaults. Without a closing bracket the rest of the field counts as
    // its inside.
    const std::size_t open = field.find('(');
    name = field.substr(0, open);
    width = 0;
    decimals = -1;
    if (open == std::string::npos) return;
    const std::string inside = field.substr(open + 1, field.find(')', open) - open - 1);
    const std::size_t point = inside.find('.');
    width = int(vb::Val(inside.substr(0, point)));
    if (point != std::string::npos) decimals = int(vb::Val(inside.substr(point + 1)));
}

} // namespace

bool SurveyListings::Write(const std::string& file, const std::string& text) {
    return Qivutils::ReplaceFileContents(file, text); // a failed write leaves the earlier listing whole
}

// The layout used when the caller gives no definition. The feature name comes last because it has
// no fixed width.
std::string SurveyListings::PlainPointLine(int pointRow, const std::string& xyz) {
    const Qivutils::pt3d p = Qivutils::CSVToPt3D(xyz);
    const OrlithGrid& feat = grids_.gridFeat;
    return Left(feat.TextMatrix(pointRow, 0), 6) + " " + Left(ListingFixed3(p.x), 10) + " " +
           Left(ListingFixed3(p.y), 10) + " " + Left(ListingFixed3(p.z), 8) + " " +
           grids_.GetRowsFeatureName(pointRow);
}

// Returns false without writing when the grid holds no more than its heading row. With rows but no
// STATION group, it still writes an empty listing.
bool SurveyListings::CreateStnList(const std::string& file) {
    return vn::Guarded("CreateStnList", 1611, [&] {
        const OrlithGrid& feat = grids_.gridFeat;
        if (feat.Rows() <= 1) return false;
        std::string text;
        for (int group = 1; group < feat.Rows(); ++group) {
            if (feat.RowOutlineLevel(group) != kGroupLevel ||
                feat.TextMatrix(group, 0).rfind("STATION", 0) != 0)
                continue;
            // The points of the group's first string.
            for (int row = group + 2; row < feat.Rows() && feat.RowOutlineLevel(row) == kPointLevel; ++row) {
                // A blank or non-numeric cell reads as 0, so feature points with no raw row behind
                // them are skipped.
                const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
                if (raw <= 0) continue;
                const Qivutils::pt3d p =
                    Qivutils::CSVToPt3D(grids_.gridRAW.TextMatrix(raw, FieldOrder.RawXYZ));
                text += Left(feat.TextMatrix(row, 0), 8) + " " + Left(ListingFixed3(p.x), 10) + " " +
                        Left(ListingFixed3(p.y), 10) + " " + Left(ListingFixed3(p.z), 8) + "\r\n";
            }
        }
        return Write(file, text);
    });
}

bool SurveyListings::CreatePointList(const std::string& file, const std::string& definition) {
    return vn::Guarded("CreatePointList", 1612, [&] {
        const OrlithGrid& feat = grids_.gridFeat;
        if (feat.Rows() <= 1) return false;
        std::string text, lineDefinition = definition;
        // Looks for the two characters backslash and n, not a real line break. Text before the
        // first such pair becomes a heading line; "Points\n$P(6)$" gives the heading "Points" and
        // the line definition "$P(6)$".
        if (const std::size_t end = definition.find("\\n"); end != std::string::npos) {
            text = definition.substr(0, end) + "\r\n";
            lineDefinition = definition.substr(end + 2);
        }
        // One selected row is not enough to narrow the listing; all points are then listed.
        const bool selectedOnly = feat.SelectedRows() >= 2;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != kPointLevel || (selectedOnly && !feat.IsSelected(row))) continue;
            const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (raw <= 0) continue;
            const std::string xyz = grids_.gridRAW.TextMatrix(raw, FieldOrder.RawXYZ);
            text += (definition.empty() ? PlainPointLine(row, xyz)
                                        : GenerateScheduleLine(row, xyz, lineDefinition)) +
                    "\r\n";
        }
        return Write(file, text);
    });
}

std::string SurveyListings::Field(int pointRow, const std::string& xyz, const std::string& field) {
    std::string name;
    int width = 0, decimals = -1;
    ParseField(field, name, width, decimals);
    const Qivutils::pt3d p = Qivutils::CSVToPt3D(xyz);
    const bool coordinate = name == "E" || name == "N" || name == "Z";
    // Coordinates come from the raw grid's XYZ text, not from the feature row. Without decimals in
    // the field they get three, so 12.5 in "E(10)" becomes "12.500" and four blanks.
    if (coordinate) {
        const double value = name == "E" ? p.x : name == "N" ? p.y : p.z;
        if (decimals >= 0) return Qivutils::FormatFixedWidth(value, -width, decimals);
        return Left(ListingFixed3(value), std::size_t(width));
    }
    std::string text;
    if (name == "P")
        text = grids_.gridFeat.TextMatrix(pointRow, 0);
    else if (name == "C")
        text = grids_.GetRowsFeatureName(pointRow);
    else {
        std::string request = name + ":";
        // Any name other than E, N, Z, P or C is looked up as an attribute of the point.
        text = AttributeLine::ExtractAttribute(
            request, grids_.gridFeat.TextMatrix(pointRow, FieldOrder.FeatAttribute));
        // The empty test keeps a missing attribute blank; otherwise Val would turn it into a zero.
        if (decimals >= 0 && !text.empty())
            return Qivutils::FormatFixedWidth(vb::Val(text), -width, decimals);
    }
    return Left(text, std::size_t(width));
}

std::string SurveyListings::GenerateScheduleLine(int pointRow, const std::string& xyz,
                                                 const std::string& definition) {
    return vn::Guarded("GenerateScheduleLine", 1613, [&] {
        std::string line;
        std::size_t start = 0;
        // Parts alternate between literal text and field, starting with literal. "Pt $P(6)$
        // $E(10.2)$" yields "Pt ", field P(6), a blank, field E(10.2) and an empty literal that
        // ends the loop. A definition that opens with a dollar sign simply has an empty first
        // literal.
        for (bool isField = false;; isField = !isField) {
            const std::size_t dollar = definition.find('$', start);
            const std::string part =
                definition.substr(start, dollar == std::string::npos ? dollar : dollar - start);
            if (!isField)
                line += part;
            else if (part.empty())
                break; // the line ends at the first empty field
            else
                line += Field(pointRow, xyz, part);
            if (dollar == std::string::npos) break;
            start = dollar + 1;
        }
        return line;
    });
}

// Creates the file when it does not exist, and does nothing, without telling the caller, when it
// cannot be opened. Binary mode keeps Windows from turning the written "\r\n" into "\r\r\n".
void AppendTextFile(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out << text << "\r\n";
}

} // namespace survey
