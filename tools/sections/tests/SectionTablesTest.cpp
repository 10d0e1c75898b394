// Editing the rows and areas tables: the "Ref Line" choices by row type, the
// defaults of a new row, deleting rows, and new area definitions.
#include "SectionsFixture.h"

namespace vn::sections::test {
namespace {

// Row 0 of each table holds the headings, so entries start at row 1 and the source table has three
// rows for two sources.
class SectionTablesTest : public SectionsTest {
protected:
    // Two sources: the project surface "Job" and "2nd Surface".
    void SetUp() override {
        // The file is only a placeholder, but it has to be in the work folder before Start for the
        // second source to be listed.
        TouchModel("Surface2.TRI");
        SetUpOn({{0, 0}, {0, 40}}, 1);
        sections.Start();
        ASSERT_EQ(sections.grdXSSource.Rows(), 3);
    }
    grid::Grid& rows = sections.grdRows;
    // Counted anew at each call, so it moves as rows come and go. Tests that need the old index
    // keep a copy.
    int Last() const { return sections.grdRows.Rows() - 1; }
};

TEST_F(SectionTablesTest, RefLineChoicesFollowTheRowType) {
    plan.EnsureLayer("WALLS");
    struct Case {
        const char* type;
        std::string list;   // the choices offered
        std::string filled; // what an empty cell gets
    };
    // An entry such as "#1;1:Job" stores the key between # and the semicolon, so the cell gets 1,
    // while "1-2" is stored as it stands.
    const Case cases[] = {
        {"Ht Diff", "1-2|2-1", "1-2"},
        {"Area", "1-2|2-1", "1-2"},
        {"Elevation", "#1;1:Job|#2;2:2nd Surface", "1"},
        {"Code", "#1;1:Job|#2;2:2nd Surface", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        rows.SetTextMatrix(1, 0, c.type);
        // Emptied for each case, since the default is expected in an empty cell and the last
        // case's value would hide it.
        rows.SetTextMatrix(1, 1, "");
        EXPECT_FALSE(sections.tableEdits.grdRows_MouseDown(1, 1, false));
        EXPECT_EQ(rows.Columns().ComboList(1), c.list);
        EXPECT_EQ(rows.TextMatrix(1, 1), c.filled);
    }
    rows.SetTextMatrix(1, 0, "Layer");
    rows.SetTextMatrix(1, 1, "");
    sections.tableEdits.grdRows_MouseDown(1, 1, false);
    EXPECT_NE(rows.Columns().ComboList(1).find("WALLS"), std::string::npos);
    // A layer has no default: the choices are offered, but the cell stays empty until one is
    // picked.
    EXPECT_EQ(rows.TextMatrix(1, 1), "");
}

TEST_F(SectionTablesTest, ANewRowGetsDefaultsAndAnEmptyRowBelow) {
    const int last = Last();
    ASSERT_TRUE(rows.TextMatrix(last, 0).empty()) << "the last row is kept for a new entry";
    rows.SetTextMatrix(last - 1, 2, "4");
    rows.SetTextMatrix(last - 1, 3, "2");
    // The edit turns the empty last row into a real one and adds a new empty row below it, so last
    // now points at the row just filled.
    sections.tableEdits.grdRows_ChangeEdit(last, 0, "Chainage");
    EXPECT_EQ(rows.TextMatrix(last, 1), "1");
    EXPECT_EQ(rows.TextMatrix(last, 2), "4") << "the previous row's height";
    EXPECT_EQ(rows.TextMatrix(last, 3), "2") << "the previous row's decimals";
    EXPECT_EQ(Last(), last + 1);
    EXPECT_TRUE(rows.TextMatrix(Last(), 0).empty());
    EXPECT_TRUE(sections.bReady);
}

TEST_F(SectionTablesTest, HeightZeroAsksAndRightClickDeletesFilledRowsOnly) {
    const int before = Last();
    // A height of 0: "No" keeps the row with its 0, "Yes" deletes it.
    rows.SetTextMatrix(1, 2, "0");
    messages.answers = {vb::No};
    sections.tableEdits.grdRows_CellChanged(1, 2);
    EXPECT_EQ(Last(), before);
    EXPECT_EQ(messages.shown.back(), "Delete this Row ?");
    messages.answers = {vb::Yes};
    sections.tableEdits.grdRows_CellChanged(1, 2);
    EXPECT_EQ(Last(), before - 1);

    EXPECT_FALSE(sections.tableEdits.grdRows_MouseDown(Last(), 0, true)) << "no menu on the empty last row";
    // The menu command takes no row, so the right click before it has to say which row is meant.
    ASSERT_TRUE(sections.tableEdits.grdRows_MouseDown(1, 0, true));
    sections.tableEdits.mnuDeleteRow_Click();
    EXPECT_EQ(Last(), before - 2);
}

TEST_F(SectionTablesTest, AnAreaDefinitionAddsARowAndChainageColumns) {
    grid::Grid& areas = sections.grdAreas;
    const int last = areas.Rows() - 1;
    sections.tableEdits.grdAreas_MouseDown(last, 0);
    EXPECT_EQ(areas.Columns().ComboList(0), "1-2|2-1");
    EXPECT_EQ(areas.TextMatrix(last, 0), "1-2");
    sections.tableEdits.grdAreas_ChangeEdit(last, 0, "2-1");
    EXPECT_EQ(areas.Rows(), last + 2);
    // Each definition needs two area columns after the first two. With a heading, one definition
    // and the empty row, 2 x 3 - 2 = 4 columns: 0 to 3.
    EXPECT_GE(sections.grdXSChainage.Cols(), 2 * areas.Rows() - 2);
}

} // namespace
} // namespace vn::sections::test
