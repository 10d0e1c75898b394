// The raw rows of a merged project go to the columns of the same key; a
// project with no raw row yet takes the other's order of columns.
#include "shell/ProjectMergeTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::grid::Grid;

// A raw grid with a title row, the columns' keys ("" leaves a column without
// one) and one data row of the given cells.
Grid RawGrid(const std::vector<std::string>& keys, const std::vector<std::string>& cells) {
    Grid grid;
    grid.SetCols(static_cast<int>(keys.size()) + 1);
    grid.SetRows(cells.empty() ? 1 : 2);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int col = static_cast<int>(k) + 1;
        if (!keys[k].empty()) grid.Columns().SetKey(col, keys[k]);
        grid.SetTextMatrix(0, col, "T" + std::to_string(col));
    }
    for (std::size_t c = 0; c < cells.size(); ++c) grid.SetTextMatrix(1, static_cast<int>(c), cells[c]);
    return grid;
}

TEST(ProjectMergeTables, RawRowsGoToTheirKeysAndAnEmptyProjectTakesTheOthersOrder) {
    const struct {
        const char* name;
        std::vector<std::string> projectKeys, projectRow, otherKeys, otherRow;
        std::vector<std::string> keysAfter; // the project's keys from column 1, after the merge
        std::vector<std::string> mergedRow; // the appended row from column 0
    } cases[] = {
        {"an empty project takes the other's order",
         {"5", "4", "373839"},
         {},
         {"373839", "5", "4"},
         {"SHOT", "1,2,3", "P1", "KB"},
         {"373839", "5", "4"},
         {"SHOT", "1,2,3", "P1", "KB"}},
        {"a project with rows keeps its order, a new key at its end",
         {"5", "4"},
         {"SHOT", "P0", "TR"},
         {"4", "9", "5"},
         {"SHOT", "KB", "12.5", "P1"},
         {"5", "4", "9"},
         {"SHOT", "P1", "KB", "12.5"}},
        {"a column without a key keeps the place it was made at",
         {"5", "4"},
         {},
         {"4", "", "5"},
         {"SHOT", "KB", "x", "P1"},
         {"5", "4", ""},
         {"SHOT", "P1", "KB", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid project = RawGrid(c.projectKeys, c.projectRow);
        const Grid other = RawGrid(c.otherKeys, c.otherRow);
        const int before = project.Rows();
        ASSERT_EQ(vn::shell::AppendRawRows(project, other), 1);
        ASSERT_EQ(project.Rows(), before + 1);
        std::vector<std::string> keys, row;
        for (int col = 1; col < project.Cols(); ++col) keys.push_back(project.Columns().Key(col));
        for (int col = 0; col < project.Cols(); ++col) row.push_back(project.TextMatrix(before, col));
        EXPECT_EQ(keys, c.keysAfter);
        EXPECT_EQ(row, c.mergedRow);
    }
}

} // namespace

namespace {

// A raw grid of station rows: kind, name and "373839" text each.
Grid StationRows(const std::vector<std::vector<std::string>>& rows) {
    Grid grid(static_cast<int>(rows.size()) + 1, 3, 1, 0);
    grid.Columns().SetKey(1, "5");
    grid.Columns().SetKey(2, "373839");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.SetTextMatrix(static_cast<int>(r) + 1, static_cast<int>(c), rows[r][c]);
    return grid;
}

// The other project's stations of this project's names at other places are
// renamed in its raw rows and its feature tree's points; one of the same place,
// or without a known place, is the same station and keeps its name.
TEST(ProjectMergeTables, StationsOfOneNameAtTwoPlacesAreRenamedInTheOtherProject) {
    const Grid open = StationRows({{"SETUP", "S1", "1000,5000,100"},
                                   {"CONTROL", "S2", "1000,5100,100"},
                                   {"SETUP", "S3", "1000,5200,-1"},
                                   {"SETUP", "S4", ""},
                                   {"", "S1_2", "1,2,3"}});
    Grid other = StationRows({{"SETUP", "S1", "500000,5000,100"},
                              {"CONTROL", "S2", "1000.001,5100,100"},
                              {"STNINFO", "S3", "1000,5200,-1.5"},
                              {"SETUP", "S4", "7,8,9"},
                              {"", "S1", ""},
                              {"CONTROL", "S3", ""}});
    Grid feat(3, 1, 1, 0);
    feat.SetTextMatrix(1, 0, "STATION");
    feat.Outline().SetLevel(1, 2);
    feat.SetTextMatrix(2, 0, "S1");
    feat.Outline().SetLevel(2, 3);
    feat.SetRowKey(2, "S1");
    const std::vector<std::pair<std::string, std::string>> renamed =
        vn::shell::RenameClashingStations(open, other, feat);
    EXPECT_EQ(renamed, (std::vector<std::pair<std::string, std::string>>{{"S1", "S1_3"}, {"S3", "S3_2"}}));
    std::vector<std::string> names;
    for (int row = 1; row < other.Rows(); ++row) names.push_back(other.TextMatrix(row, 1));
    EXPECT_EQ(names, (std::vector<std::string>{"S1_3", "S2", "S3_2", "S4", "S1_3", "S3_2"}));
    EXPECT_EQ(feat.TextMatrix(2, 0), "S1_3");
    EXPECT_EQ(feat.RowKey(2), "S1_3");
    EXPECT_EQ(feat.TextMatrix(1, 0), "STATION");
}

} // namespace
