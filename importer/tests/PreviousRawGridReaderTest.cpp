// The previous version's raw grid (mode 107): rows by kind at fixed columns.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "importer/readers/PreviousRawGridReader.h"

namespace importer {
namespace {

using test::RowCells;
using vn::grid::Grid;

// Builds a raw grid file in the older column layout, imports it through the control in mode 107,
// and compares the rows saved to the output grid with the expected cells. OldGrid writes the input
// and ImportGrid runs the load and reads the result back, so the import tests cover the whole path
// from file to file. The code clean-up and its type suffix are also checked directly, without a
// grid.
class PreviousRawGridReaderTest : public test::ReaderFixture {
protected:
    // A previous-version grid file: a header row, then the rows' cells by column.
    std::string OldGrid(const std::vector<std::map<int, std::string>>& rows, int cols = 16) {
        // One row more than the data: row 0 stays blank as the header, so data row r lands in grid
        // row r + 1.
        Grid grid(static_cast<int>(rows.size()) + 1, cols, 1, 0);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (const auto& [col, text] : rows[r]) grid.SetTextMatrix(r + 1, col, text);
        std::string path = app.root() + "/vn4temp/temprac.grd";
        Write("vn4temp/temprac.grd", "");
        vn::grid::SaveGridFile(grid, path);
        return path;
    }
    std::vector<RowCells> ImportGrid(const std::string& path) {
        std::string grid = NewRawGrid();
        // Set before LoadFile, because the rows are read back from this same file afterwards.
        control.SetGridOutFile(grid);
        std::int32_t mode = 107;
        EXPECT_TRUE(control.LoadFile(path, mode));
        return test::ReadRows(LoadSaved(grid));
    }
};

TEST_F(PreviousRawGridReaderTest, RowsByKind) {
    const std::string path = OldGrid({
        {{0, "SETUP"},
         {1, "STN1"},
         {2, "1.550"},
         {3, "STN2"},
         {4, "BS"},
         {6, "45.3000"},
         {12, "100"},
         {13, "200"},
         {14, "10"}},
        {{0, "SETUP"}, {2, "1.600"}, {3, "STN9"}}, // no station: nothing
        {{0, "CONTROL"},
         {1, "STN3"},
         {2, "C"},
         {3, "1.5"},
         {4, "10.0000"},
         {5, "90.0000"},
         {6, "25.5"},
         {12, "1"},
         {13, "2"},
         {14, "3"}},
        {{0, "SHOT"},
         {1, "101"},
         {2, "#KERB"},
         {3, "1.3"},
         {4, "20.0000"},
         {8, "5"},
         {12, "4"},
         {13, "5"},
         {14, "6"},
         {15, "7"}},
        {{0, "ATTRIB"}, {2, "0.3"}, {3, "0.4"}, {4, "0.5"}},
        {{0, "REMARK"}, {1, "  by the gate "}},
        {{0, "XYZ"}, {1, "102"}, {2, "(#TREE)"}, {8, "3"}, {12, "7"}, {13, "8"}, {14, "9"}},
        {{0, "*CO*"}, {1, "checked"}},
        {{0, ""}, {1, "ignored"}},
    });
    // Nine input rows give five. The first SETUP gives two: the station, with columns 12, 13 and
    // 14 in cells 38, 37 and 39, and a CONTROL row for its backsight, where 45.3000 becomes
    // 045.30'00". ATTRIB and REMARK add cells to the SHOT before them, and *CO* fills cell 99 of
    // the XYZ row.
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "STN1"}, {"6", "1.550"}, {"38", "100"}, {"37", "200"}, {"39", "10"}},
        {{"kind", "CONTROL"}, {"5", "STN2"}, {"4", "BS"}, {"7", "045.30'00\""}, {"373839", "100,200,10"}},
        {{"kind", "CONTROL"},
         {"5", "STN3"},
         {"4", "C"},
         {"7", "010.00'00\""},
         {"8", "090.00'00\""},
         {"9", "25.5"},
         {"6", "1.5"},
         {"373839", "1,2,3"}},
        {{"5", "101"},
         {"4", "KERB G C"},
         {"7", "020.00'00\""},
         {"6", "1.3"},
         {"373839", "4,5,6"},
         {"PtOrder", "7"},
         {"91", "0.3"},
         {"92", "0.4"},
         {"93", "0.5"},
         {"99", "by the gate"}},
        {{"5", "102"}, {"4", "TREE"}, {"373839", "7,8,9"}, {"99", "checked"}},
    };
    EXPECT_EQ(ImportGrid(path), expected);
    // The rows that give nothing, the SETUP without a station and the one with an empty kind, are
    // passed over without a warning.
    EXPECT_EQ(control.Warnings(), "");
}

// Fifteen columns end at index 14, so column 15, the source of PtOrder, does not exist and the
// cell is left out.
TEST_F(PreviousRawGridReaderTest, AGridOfFifteenColumnsHasNoPointOrder) {
    auto rows = ImportGrid(OldGrid({{{0, "XYZ"}, {1, "102"}, {12, "7"}, {13, "8"}, {14, "9"}}}, 15));
    // Stops the test here on a wrong count, so rows[0] is not read from an empty vector.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (RowCells{{"5", "102"}, {"373839", "7,8,9"}}));
}

// A closed pair of brackets is dropped, "(A)B" giving "AB", while an unclosed one stays, as in
// "(A". A type that is no number, "x", adds no suffix.
TEST(PreviousRawGridCodes, BracketsHashAndCodeType) {
    struct Case {
        const char* code;
        const char* type;
        const char* expected;
    } const cases[] = {
        {"#KERB", "5", "KERB G C"}, {"(A)B", "0", "AB"},   {"(A", "1", "(A C"},
        {"(#KERB)", "15", "KERB"},  {"#(K", "4", "(K CL"}, {"TREE", "7", "TREE C CL"},
        {"TREE", "11", "TREE SQC"}, {"TREE", "x", "TREE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviousCode(c.code) + std::string(CodeTypeSuffix(c.type)), c.expected)
            << c.code << " " << c.type;
}

} // namespace
} // namespace importer
