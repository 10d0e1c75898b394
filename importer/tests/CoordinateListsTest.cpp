// Coordinate lists in their common shapes, over every mode the registry gives
// as a coordinate list: with and without a header (its plan columns named in
// either order, quoted or not), three, four and five fields, a code with a comma
// in quotes, every field quoted, CR LF and LF. Each shape gives its points at the
// file's places with their levels (a missing one stays missing) and codes, and
// a line that is no point is named.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "importer/ModeLoader.h"
#include "importer/ModeRegistry.h"

#include <algorithm>

namespace importer {
namespace {

using test::RowCells;

struct Point {
    std::string id, east, north, level, code;
};
const Point kPoints[] = {{"C1", "2100.000", "5100.000", "99.500", "PEG"},
                         {"P5", "2200.000", "5200.000", "-0.250", "KB, top"},
                         {"C3", "2110.000", "5105.000", "", "KB"}};

enum class Header { None, EastFirst, NorthFirst, ShortNames, QuotedNorthFirst };

struct Shape {
    const char* name;
    Header header;
    int values;    // after the point name: 2 (E, N), 3 (and the level), 4 (and the code)
    bool quoteAll; // every field in double quotes
    const char* lineEnd;
};

const Shape kShapes[] = {
    {"no header, five fields", Header::None, 4, false, "\r\n"},
    {"no header, five fields, LF", Header::None, 4, false, "\n"},
    {"no header, four fields", Header::None, 3, false, "\r\n"},
    {"no header, three fields", Header::None, 2, false, "\r\n"},
    {"no header, every field quoted", Header::None, 4, true, "\r\n"},
    {"header easting first", Header::EastFirst, 4, false, "\r\n"},
    {"header northing first", Header::NorthFirst, 4, false, "\n"},
    {"header northing first, four fields", Header::NorthFirst, 3, false, "\r\n"},
    {"header of short names", Header::ShortNames, 4, false, "\r\n"},
    {"quoted header northing first, every field quoted", Header::QuotedNorthFirst, 4, true, "\r\n"},
    {"quoted header northing first, three fields", Header::QuotedNorthFirst, 2, false, "\n"},
};

bool HasNames(std::int32_t mode) {
    return mode != ModeUnnamedCoordinates;
}

bool NorthFirst(Header header) {
    return header == Header::NorthFirst || header == Header::QuotedNorthFirst;
}

std::string Quote(const std::string& field, bool always) {
    return always || field.find(',') != std::string::npos ? "\"" + field + "\"" : field;
}

std::string Line(std::vector<std::string> fields, bool quoteAll, const char* lineEnd) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + Quote(fields[i], quoteAll);
    return line + lineEnd;
}

std::string HeaderLine(const Shape& shape, bool names) {
    std::vector<std::string> fields;
    if (names) fields.push_back(shape.header == Header::ShortNames ? "Name" : "Point");
    const bool shortNames = shape.header == Header::ShortNames;
    const std::string east = shortNames ? "E" : "Easting", north = shortNames ? "N" : "Northing";
    fields.push_back(NorthFirst(shape.header) ? north : east);
    fields.push_back(NorthFirst(shape.header) ? east : north);
    if (shape.values >= 3) fields.push_back(shortNames ? "Z" : "Height");
    if (shape.values >= 4) fields.push_back("Code");
    return Line(fields, shape.header == Header::QuotedNorthFirst, shape.lineEnd);
}

std::string FileOf(const Shape& shape, std::int32_t mode) {
    std::string text = shape.header == Header::None ? "" : HeaderLine(shape, HasNames(mode));
    for (const Point& p : kPoints) {
        std::vector<std::string> fields;
        if (HasNames(mode)) fields.push_back(p.id);
        fields.push_back(NorthFirst(shape.header) ? p.north : p.east);
        fields.push_back(NorthFirst(shape.header) ? p.east : p.north);
        if (shape.values >= 3) fields.push_back(p.level);
        if (shape.values >= 4) fields.push_back(p.code);
        text += Line(fields, shape.quoteAll, shape.lineEnd);
    }
    return text;
}

std::vector<RowCells> Expected(const Shape& shape, std::int32_t mode) {
    std::vector<RowCells> rows;
    int number = 0;
    for (const Point& p : kPoints) {
        RowCells& row = rows.emplace_back();
        row["5"] = HasNames(mode) ? p.id : std::to_string(++number);
        row["38"] = p.east;
        row["37"] = p.north;
        if (shape.values >= 3 && !p.level.empty()) row["39"] = p.level;
        if (shape.values >= 4) row["4"] = p.code;
    }
    return rows;
}

class CoordinateLists : public test::ReaderFixture {};

TEST_F(CoordinateLists, EveryShapeGivesItsPointsAtTheirPlacesWithLevelsAndCodes) {
    const std::vector<std::int32_t> modes = CoordinateListModes();
    for (std::int32_t mode : {ModeXYZ, ModeUnnamedCoordinates, ModeXYZWithHeader, ModePointXYZCode})
        EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end())
            << mode << " is a coordinate list";
    for (const std::int32_t mode : modes)
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::to_string(mode) + ": " + shape.name);
            const std::string file = FileOf(shape, mode);
            EXPECT_EQ(Import("points.csv", file, mode), Expected(shape, mode)) << file;
            EXPECT_EQ(control.Warnings(), "") << file;
        }
}

// A line whose plan coordinates are not numbers is named, by its line, and the
// lines around it are read.
TEST_F(CoordinateLists, ALineThatIsNoPointIsNamed) {
    for (const std::int32_t mode : CoordinateListModes()) {
        SCOPED_TRACE(mode);
        const bool names = HasNames(mode);
        const std::string file = std::string(names ? "Point," : "") + "Easting,Northing\r\n" +
                                 (names ? "C1," : "") + "2100.000,5100.000\r\n" + (names ? "C2," : "") +
                                 "21x0.000,5100.000\r\n" + (names ? "C3," : "") + "2120.000,5110.000\r\n";
        const std::vector<RowCells> rows = Import("points.csv", file, mode);
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_NE(control.Warnings().find("points.csv line 3: the easting \"21x0.000\" is not a number"),
                  std::string::npos)
            << control.Warnings();
    }
}

} // namespace
} // namespace importer
