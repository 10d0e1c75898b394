// The library editor: Cancel puts the library, the drawing and the depends grid
// back; Accept rebuilds only what the edits need; the tree's menu refuses
// names that would make the library invalid; the style tables' entry rule; the
// visualisation editor's items, refusals and preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "SurveyEditFixture.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "survey/LibraryEditor.h"
#include "survey/LibraryStyles.h"
#include "survey/VisualisationEditor.h"

namespace vn::test {
namespace {

// Holds a drawing and an editor over the library and the grids. A test queues its replies and
// answers, calls the handler a menu or button would call, and then looks at the cells, the
// messages and the recorded drawing calls.
class LibraryEditorTest : public SurveyEditFixture {
protected:
    LibraryEditorTest() {
        cad.document.engine = &project;
        // Every prompt is recorded and takes the front reply from the queue; with the queue empty
        // it gets an empty string. The text the editor suggests is ignored here.
        editor.ask = [this](const std::string& prompt, std::string&) {
            prompts.push_back(prompt);
            std::string reply = replies.empty() ? std::string() : replies.front();
            if (!replies.empty()) replies.erase(replies.begin());
            return reply;
        };
    }
    // The project is a member of this class and is destroyed right after this body, so the pointer
    // to it is cleared first.
    ~LibraryEditorTest() override { cad.document.engine = nullptr; }

    void AddLine(double x) {
        auto line = project.NewEntity<cadengine::LineEntity>();
        line->start = {x, 0, 0};
        line->end = {x + 1, 1, 0};
        project.Add(std::move(line));
    }
    // Gives -1 for a name the library does not have. Tests look rows up afresh at each use,
    // because adding and removing features moves the rows below.
    int Row(const std::string& name) const { return lib.Table().Find(name); }
    // Empty when nothing was shown, so that a missing message fails a comparison instead of
    // calling back() on an empty list.
    std::string LastMessage() const {
        return messages.messages.empty() ? "" : messages.messages.back().prompt;
    }

    cadengine::Document project;
    LibraryEditor editor{lib, grids};
    std::vector<std::string> replies, prompts;
};

// Each thing that Cancel must take back is changed once: a feature added, a description typed, a
// line drawn and a depends cell written.
TEST_F(LibraryEditorTest, CancelRestoresTheLibraryTheDrawingAndTheDependsGrid) {
    AddLine(0);
    grids.gridDepends.SetCols(2);
    grids.gridDepends.SetRows(2);
    grids.gridDepends.SetTextMatrix(1, 0, "before");
    lib.SaveGridNow();
    lib.Reset(); // the library as a project holds it: loaded, sections in order
    const std::string libraryBefore = Column0();
    editor.StartShow();
    EXPECT_TRUE(lib.Visible);
    // Cancel goes back to the copy of the drawing made when the editor opens, so without a path
    // the rest of the test would prove nothing.
    ASSERT_FALSE(editor.SafeDrawingPath().empty());

    replies = {"Road Edge"};
    editor.mnuAddFeature_Click();
    editor.SelectRow(Row("KB"));
    lib.fieldCode.txtFieldDesc = "changed";
    // The boxes reach the library grid only when the editor leaves the row, so the edit is marked
    // pending and row 0 is selected.
    lib.pendingEdit = true;
    editor.SelectRow(0);
    AddLine(5);
    grids.gridDepends.SetTextMatrix(1, 0, "after");
    // Makes sure that the edits did reach the library; otherwise the comparison after Cancel would
    // pass even if nothing was restored.
    ASSERT_NE(Column0(), libraryBefore);

    int replaced = 0;
    editor.drawingReplaced = [&] { ++replaced; };
    editor.btnCancel_Click();
    EXPECT_EQ(Column0(), libraryBefore);
    // The description typed for KB would stand in column 1; the cell is empty again as it was
    // before the show.
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("KB"), 1), "");
    // The line at x = 0 was there before the show and stays; the one at x = 5 was drawn during it
    // and goes.
    EXPECT_EQ(project.Model().entities.Count(), 1u);
    EXPECT_EQ(grids.gridDepends.TextMatrix(1, 0), "before");
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(lib.Visible);
    // The copy is needed only while the editor is open, and closing it must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(App().strWorkFolder + "/Safe.VDF"));
}

// Two shots on KB and two on CL, with only KB edited: if unchanged codes were rebuilt too, points
// 3 and 4 would show up in the selection.
TEST_F(LibraryEditorTest, AcceptRebuildsOnlyTheFeaturesWhoseCodesChanged) {
    Shot("1", "KB");
    Shot("2", "KB");
    Shot("3", "CL");
    Shot("4", "CL");
    Build();
    editor.StartShow();
    editor.SelectRow(Row("KB"));
    lib.fieldCode.cboFieldCurve = 1;
    lib.pendingEdit = true;
    editor.SelectRow(0);
    messages.answers = {vb::Yes};
    std::string selectedWhenDrawn;
    // The selection is read while the reprocess runs, since that is the moment it decides what is
    // rebuilt. Rows at outline level 3 carry the point numbers; rows at other levels are skipped,
    // so KB gives "1,2,".
    drawing.onReprocess = [&] {
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.IsSelected(row) && grids.gridFeat.RowOutlineLevel(row) == 3)
                selectedWhenDrawn += grids.gridFeat.TextMatrix(row, 0) + ",";
    };
    editor.btnAccept_Click();
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"Reprocess 28"}));
    EXPECT_EQ(selectedWhenDrawn, "1,2,");
    EXPECT_EQ(messages.messages.back().prompt,
              "ALL features need to be rebuilt inorder to reflect changes.\r\nContinue Now?");
    EXPECT_FALSE(lib.Visible);

    // A change of the globals rebuilds everything.
    drawing.calls.clear();
    editor.StartShow();
    // Row 0 is the row of the library's globals; moving from it to KB stores the new separator.
    editor.SelectRow(0);
    lib.globals.txtSep = ";";
    lib.pendingEdit = true;
    editor.SelectRow(Row("KB"));
    messages.answers = {vb::Yes};
    editor.btnAccept_Click();
    // The call carries another number than the one after the KB edit, which is how the test tells
    // the full rebuild from the partial one.
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"Reprocess 12"}));
}

TEST_F(LibraryEditorTest, TreeMenuRefusesNamesThatWouldMakeTheLibraryInvalid) {
    // One reply for each of the three clicks on Add Feature below: a new name, the same name in
    // another case, and blanks.
    replies = {"Road Edge", "ROAD EDGE", "  "};
    editor.mnuAddFeature_Click();
    const int section = Row("Road Edge");
    ASSERT_GT(section, 0);
    // The new feature gets a field code in the row below it, named after the feature with the
    // blank turned into an underscore.
    EXPECT_EQ(lib.gridLib.TextMatrix(section + 1, 0), "Road_Edge");
    editor.mnuAddFeature_Click();
    EXPECT_EQ(LastMessage(), "Feature Already Exists");
    const std::size_t messagesBefore = messages.messages.size();
    editor.mnuAddFeature_Click(); // blanks only: nothing
    EXPECT_EQ(messages.messages.size(), messagesBefore);

    // A field code renamed to any existing name, its own in another case included.
    editor.SelectRow(Row("KB"));
    // Features and field codes share one set of names: "CL" is another field code, while "Kerb"
    // meets the feature KERB.
    for (const char* name : {"kb", "CL", "Kerb"}) {
        replies = {name};
        editor.mnuRename_Click();
        EXPECT_EQ(LastMessage(), "A Feature/Field Code already exists with that name") << name;
    }
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("KB"), 0), "KB");
    replies = {"KB2"};
    editor.mnuRename_Click();
    // The row key must follow the rename, not just the text in the cell.
    EXPECT_EQ(lib.gridLib.RowKey(Row("KB2")), "KB2");

    // An empty field code is no code.
    editor.SelectRow(Row("KERB"));
    replies = {""};
    const int rows = lib.gridLib.Rows();
    editor.mnuAddFieldCode_Click();
    EXPECT_EQ(lib.gridLib.Rows(), rows);
    // The prompt did appear, so it is the empty reply that kept the row from being added.
    EXPECT_EQ(prompts.back(), "Enter new FIELD CODE for KERB");

    editor.SelectRow(Row("STATION"));
    editor.mnuRemove_Click();
    EXPECT_EQ(LastMessage(), "You Cannot Remove the STATION Feature");
    editor.SelectRow(0);
    // Row 0 is no feature and cannot be removed at all.
    EXPECT_FALSE(editor.RemoveEnabled());
    editor.SelectRow(Row("WALL"));
    messages.answers = {vb::Yes};
    editor.mnuRemove_Click();
    // Removing a feature takes its field codes with it: WL goes together with WALL.
    EXPECT_EQ(Row("WALL"), -1);
    EXPECT_EQ(Row("WL"), -1);
}

TEST_F(LibraryEditorTest, StyleTableEntriesAreMadeRemovedAndRenamedByName) {
    editor.SelectRow(0);
    vn::grid::Grid& materials = lib.grdMaterials;
    // The last row of a style table is kept empty for a new entry, and naming it is what makes the
    // entry.
    const int last = materials.Rows() - 1;
    // Without a name in column 0 the empty row takes no other cell.
    EXPECT_FALSE(editor.ValidateGlobalGridEntry(materials, last, 2, "X", "1,GRATE,3,LINE"));
    // The name fills the other cells from the comma-separated defaults, starting at column 1, so
    // column 2 gets "GRATE". A new empty row then follows, which makes last + 2 rows.
    EXPECT_TRUE(editor.ValidateGlobalGridEntry(materials, last, 0, "Gravel", "1,GRATE,3,LINE"));
    EXPECT_EQ(materials.Rows(), last + 2);
    EXPECT_EQ(materials.TextMatrix(last, 2), "GRATE");
    EXPECT_EQ(materials.TextMatrix(last + 1, 0), "");
    // Names are compared without regard to case, so "gravel" clashes with the "Gravel" just made.
    EXPECT_FALSE(editor.ValidateGlobalGridEntry(materials, last + 1, 0, "gravel", "1,GRATE,3,LINE"));

    vn::grid::Grid& lines = lib.grdLineStyles;
    lines.SetRows(1);
    for (const char* name : {"A", "B", "C", ""}) lines.AddItem(name);
    // Clearing a name removes its entry. The header, A, B, C and the empty row make five rows;
    // without B there are four, and C moves up to row 2.
    EXPECT_TRUE(editor.ValidateGlobalGridEntry(lines, 2, 0, "", "0,0,1"));
    EXPECT_EQ(lines.Rows(), 4);
    EXPECT_EQ(lines.TextMatrix(2, 0), "C");

    // A text style renamed: whole cells only.
    lib.gridLib.SetTextMatrix(Row("KERB"), 5, "T\t1\tDim\tF\t0\tDimension\t\t");
    vn::grid::Grid& texts = lib.grdTextStyles;
    texts.SetRows(1);
    texts.AddItem("Dim");
    texts.AddItem("");
    EXPECT_TRUE(editor.ValidateGlobalGridEntry(texts, 1, 0, "Dims", "Arial,2,-1,1"));
    // The cell "Dim" follows the rename while "Dimension" in the same item stays, so replacing the
    // text wherever it occurs would be wrong.
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("KERB"), 5), "T\t1\tDims\tF\t0\tDimension\t\t");

    // The decimals: a slip refused with the library as it was; a new number
    // stored and the drawing's formula texts computed again, once.
    const std::string decimals = lib.gridLib.TextMatrix(0, GlobalDecimals);
    drawing.calls.clear();
    for (const char* bad : {"two", "3x"}) EXPECT_FALSE(editor.txtDefaultDecimalPlaces_Validate(bad)) << bad;
    EXPECT_EQ(lib.gridLib.TextMatrix(0, GlobalDecimals), decimals);
    EXPECT_TRUE(drawing.calls.empty());
    EXPECT_TRUE(editor.txtDefaultDecimalPlaces_Validate("1"));
    // The same number again is accepted but changes nothing, so the two calls together lead to a
    // single recomputation.
    EXPECT_TRUE(editor.txtDefaultDecimalPlaces_Validate("1"));
    EXPECT_EQ(lib.gridLib.TextMatrix(0, GlobalDecimals), "1");
    EXPECT_EQ(drawing.calls, std::vector<std::string>{"UpdateTextFormulas"});
    EXPECT_FALSE(editor.txtSep_Validate(" "));
    EXPECT_EQ(LastMessage(), "Illegal Separator!");
    EXPECT_TRUE(editor.txtSep_Validate(","));
}

// Each valid line-style edit refills the drawing's line-style box; an entry's
// edit writes its sample: a 10 m line on "CAD" with the entry's type, weight and
// scale on the white background. A name cannot put its file outside the folder.
TEST_F(LibraryEditorTest, LineStyleEditsWriteTheEntrysSampleDrawing) {
    App().UserSettings.strLStylesFolder = folder.root() + "/LStyles";
    vn::grid::Grid& lines = lib.grdLineStyles;
    lines.SetRows(1);
    lines.AddItem("");
    // The count grows over the whole fixture, so the edits are measured from here.
    const int refills = cad.lineStyleDropDownRefills;
    // The name comes first because row 1 is still the empty row; the type, weight and scale then
    // go into columns 1 to 3 of the named entry.
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 1, 0, "Fence", "0,0,1"));
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 1, 1, "102", "0,0,1"));
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 1, 2, "30", "0,0,1"));
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 1, 3, "2.5", "0,0,1"));
    EXPECT_EQ(cad.lineStyleDropDownRefills, refills + 4);

    // The sample is opened in a fresh document, so the checks read what was written to disk and
    // not what the editor still holds in memory.
    cadengine::Document sample;
    cadengine::OpenDrawing(sample, App().UserSettings.strLStylesFolder + "/Fence.VDF");
    ASSERT_EQ(sample.Model().entities.Count(), 1u);
    const auto* line = cadengine::As<cadengine::LineEntity>(sample.Model().entities.Item(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer, "CAD");
    EXPECT_EQ(line->end.x - line->start.x, 10.0);
    EXPECT_EQ(line->lineType, 102);
    EXPECT_EQ(line->lineWeight, 30);
    EXPECT_EQ(line->lineTypeScale, 2.5);
    EXPECT_EQ(sample.Model().backgroundColour, 255);
    EXPECT_EQ(editor.Preview().Model().entities.Count(), 0u); // the preview emptied again

    // Row 2 is the empty row that naming "Fence" left behind. The slash becomes an underscore, so
    // the file stays in the folder as ".._Up.VDF".
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 2, 0, "../Up", "0,0,1"));
    EXPECT_TRUE(std::filesystem::exists(App().UserSettings.strLStylesFolder + "/.._Up.VDF"));
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/Up.VDF"));
    // A name cleared removes the entry and writes nothing.
    ASSERT_TRUE(editor.ValidateGlobalGridEntry(lines, 1, 0, "", "0,0,1"));
    // Four edits of Fence, one new name and one cleared name make six refills.
    EXPECT_EQ(cad.lineStyleDropDownRefills, refills + 6);
}

// Materials: colour cells ask the colour dialog (1 when empty), pattern cells
// the hatch chooser ("1" when empty); the empty last row and a cancelled
// dialog change nothing. Text styles: the Colour cell asks with a "By Layer"
// button (-1 when empty), stores the choice and paints the cell.
TEST_F(LibraryEditorTest, StyleTableCellsOpenTheColourAndHatchChoosers) {
    std::vector<std::string> asked;
    std::optional<int> colour;
    std::string pattern;
    editor.chooseColour = [&](int current, const std::string& byLayer) {
        asked.push_back("colour " + std::to_string(current) + " " + byLayer);
        return colour;
    };
    editor.choosePattern = [&](const std::string& current) {
        asked.push_back("pattern " + current);
        return pattern;
    };
    vn::grid::Grid& materials = lib.grdMaterials;
    materials.SetRows(1);
    materials.AddItem("Grass\t\t\t8\tANSI31\t");
    materials.AddItem("");
    // The cases run in order on the same table, but no two of them touch the same cell, so none
    // depends on the result of another.
    struct Case {
        int row, col;
        std::optional<int> colour;
        const char* pattern;
        const char* asked; // "" when nothing is asked
        const char* cell;  // afterwards
    } const cases[] = {
        {1, 1, 5, "", "colour 1 ", "5"},           // empty: 1 offered
        {1, 3, 12, "", "colour 8 ", "12"},         // the cell's own colour offered
        {1, 5, std::nullopt, "", "colour 1 ", ""}, // cancelled
        {1, 2, 0, "GRATE", "pattern 1", "GRATE"},  // empty: "1" offered
        {1, 4, 0, "", "pattern ANSI31", "ANSI31"}, // cancelled
        {2, 1, 5, "", "", ""},                     // the empty last row
        {1, 0, 5, "X", "", "Grass"},               // the name is typed, not chosen
    };
    for (const Case& c : cases) {
        asked.clear();
        colour = c.colour, pattern = c.pattern;
        editor.grdMaterials_Click(c.row, c.col);
        EXPECT_EQ(asked, c.asked[0] ? std::vector<std::string>{c.asked} : std::vector<std::string>{})
            << c.row << "," << c.col;
        EXPECT_EQ(materials.TextMatrix(c.row, c.col), c.cell) << c.row << "," << c.col;
    }

    vn::grid::Grid& texts = lib.grdTextStyles;
    texts.SetRows(1);
    texts.AddItem("Dim\tArial\t2\t\t1");
    texts.AddItem("");
    asked.clear();
    colour = 3;
    EXPECT_TRUE(editor.grdTextStyles_MouseUp(1, 3));
    EXPECT_EQ(asked, std::vector<std::string>{"colour -1 By Layer"});
    EXPECT_EQ(texts.TextMatrix(1, 3), "3");
    // The text keeps the drawing's colour number, while the cell is painted with the colour that
    // CellColourOf makes of it.
    EXPECT_EQ(texts.Cell(vn::grid::CellSetting::BackColor, 1, 3).AsInteger(), LibraryStyles::CellColourOf(3));
    colour = -1; // "By Layer"
    EXPECT_TRUE(editor.grdTextStyles_MouseUp(1, 3));
    EXPECT_EQ(texts.TextMatrix(1, 3), "-1");
    EXPECT_FALSE(editor.grdTextStyles_MouseUp(1, 2)); // not the Colour cell
    EXPECT_TRUE(lib.pendingEdit);
}

// Points 1 and 2 belong to KERB through the code KB; point 3 is on CL and shows that other
// features are left alone.
TEST_F(LibraryEditorTest, ModelBoxesReachTheFeaturesPointsAndUnusedFeaturesHide) {
    Shot("1", "KB");
    Shot("2", "KB");
    Shot("3", "CL");
    Build();
    const std::string library = FeatCell("1", FieldOrder.FeatModel);
    grids.gridFeat.SetRow(PointRow("1"));
    // The flag is set to the opposite of what the library gave, so that the point really has an
    // edit of its own to be overridden.
    grids.Flags().SetDTMflag(PointRow("1"), library != "1"); // a point's own edit
    editor.SelectRow(Row("KERB"));
    // With both boxes ticked, the Model cells of the feature's points become "2".
    lib.feature.chkDTM = lib.feature.chkBRK = true;
    messages.answers = {vb::Yes};
    editor.ApplyNewDTMStatus();
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatModel), "2");
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatModel), "2");
    EXPECT_NE(FeatCell("3", FieldOrder.FeatModel), "2");
    // Applied to the whole feature, the Model cells follow the library at a
    // rebuild again: no point keeps an edit of its own.
    Build();
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatModel), library);
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatModel), library);

    // KERB is in use through its KB shots and stays; WALL has no shots and is hidden along with
    // its field code row.
    editor.hideUnused = true;
    editor.chkHideUnused_Click();
    EXPECT_FALSE(lib.gridLib.RowHidden(Row("KERB")));
    EXPECT_TRUE(lib.gridLib.RowHidden(Row("WALL")));
    EXPECT_TRUE(lib.gridLib.RowHidden(Row("WL")));
    editor.hideUnused = false;
    editor.chkHideUnused_Click();
    EXPECT_FALSE(lib.gridLib.RowHidden(Row("WL")));
}

// A feature whose model cells are empty is outside the model: showing it after a
// feature in the model and moving on must not write that feature's boxes into
// it, in the same library or in a new one (a new project's STATION would
// otherwise put the stations into the model at the next rebuild).
TEST_F(LibraryEditorTest, EmptyModelCellsShowUntickedBoxesAndAreStoredSo) {
    lib.gridLib.SetTextMatrix(Row("KERB"), 3, "1");
    lib.gridLib.SetTextMatrix(Row("KERB"), 4, "1");
    lib.gridLib.SetTextMatrix(Row("WALL"), 3, "");
    lib.gridLib.SetTextMatrix(Row("WALL"), 4, "");
    // KERB comes first so that both boxes are ticked when WALL is shown; a box left as it was
    // would then be seen.
    editor.SelectRow(Row("KERB"));
    ASSERT_TRUE(lib.feature.chkDTM && lib.feature.chkBRK);
    editor.SelectRow(Row("WALL"));
    EXPECT_FALSE(lib.feature.chkDTM);
    EXPECT_FALSE(lib.feature.chkBRK);
    // Leaving WALL writes its boxes out, and the empty cells become "0", not KERB's "1".
    editor.SelectRow(0);
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("WALL"), 3), "0");
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("WALL"), 4), "0");
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("KERB"), 3), "1");

    editor.SelectRow(Row("KERB"));
    // The library is replaced while KERB's ticked boxes are still showing, and they must not reach
    // the new STATION row.
    lib.CreateNewLibrary();
    lib.MakeCurrent(Row("STATION"));
    lib.MakeCurrent(0);
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("STATION"), 3), "0");
    EXPECT_EQ(lib.gridLib.TextMatrix(Row("STATION"), 4), "0");
}

// ---- the visualisation editor ----

class VisualisationEditorTest : public LibraryEditorTest {
protected:
    // Column 5 keeps a feature's items as text, with a tab between cells and a carriage return
    // between items. Selecting the row loads them into gridVis, where the first item is row 1.
    void ShowFeature(const std::string& name, const std::string& table) {
        lib.gridLib.SetTextMatrix(Row(name), 5, table);
        editor.SelectRow(Row(name));
    }
    std::string Cell(int row, int col) const { return lib.gridVis.TextMatrix(row, col); }
    VisualisationEditor vis{editor};
};

TEST_F(VisualisationEditorTest, NewItemsTakeTheColourBeforeThemAndAreDrawn) {
    ShowFeature("KERB", "");
    // With no item before it, the first one gets colour 0.
    vis.mnuAddSym_Click();
    EXPECT_EQ(Cell(1, 1), "0");
    EXPECT_EQ(Cell(1, 0), "+");
    lib.gridVis.SetTextMatrix(1, 1, "3");
    vis.mnuAddLine_Click();
    EXPECT_EQ(Cell(2, 0), "/");
    EXPECT_EQ(Cell(2, 1), "3");
    EXPECT_EQ(lib.gridVis.Selection().Row(), 2);
    // Each call names the kind of item, the feature and the row of the new item, so only that item
    // is drawn.
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"AddNewLayerOfDependants + KERB 1",
                                                       "AddNewLayerOfDependants / KERB 2"}));
    EXPECT_TRUE(Core().bLibraryChanged);
}

TEST_F(VisualisationEditorTest, OffsetsOnTheFirstLineAndUnparsableSizesAreRefused) {
    ShowFeature("KERB", "/\t1\tvnSolid\t\t\t\t\t\r+\t2\tCROSS\t1\t0\t\t\t\r/\t1\tvnSolid\t0\t\t\t\t");
    bool cancel = false;
    vis.gridVis_ValidateEdit(1, 3, "0.5", cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(LastMessage(), "Cannot Apply Offset to First Element");
    EXPECT_EQ(Cell(1, 3), "");

    int list = 0;
    // Keeps the header and two items, then makes them a symbol and a line. Row 2 is now the first
    // line though not the first item, and must be refused an offset all the same.
    lib.gridVis.SetRows(3); // a symbol, then the first line item
    lib.gridVis.SetTextMatrix(1, 0, "+");
    lib.gridVis.SetTextMatrix(2, 0, "/");
    lib.gridVis.AddItem("/\t1\tvnSolid\t0");
    EXPECT_EQ(vis.gridVis_RightClick(2, 3, list), VisualisationEditor::RightClick::Refused);
    EXPECT_EQ(LastMessage(), "Cannot Apply Offset to First Line Element");
    EXPECT_EQ(vis.gridVis_RightClick(3, 3, list), VisualisationEditor::RightClick::TokenList);
    EXPECT_EQ(list, 2);
    EXPECT_TRUE(vis.ShowList(list, 3, 3, 0));
    EXPECT_EQ(Cell(3, 3), "$Thick$");

    // A size may be a number, a number with m, a name between two $ signs, a name ending in a
    // colon, or empty. Trailing letters, an unclosed $ or a bare word are refused.
    const std::pair<const char*, bool> sizes[] = {{"2.5", true},   {"0.4m", true}, {"$Gir$", true},
                                                  {"Gir:", true},  {"", true},     {"2.5x", false},
                                                  {"$Gir", false}, {"big", false}};
    for (const auto& [text, good] : sizes) EXPECT_EQ(VisualisationEditor::IsSizeFormula(text), good) << text;
    // Row 1 is a symbol by now, so its column 3 holds a size and the offset rule for lines no
    // longer applies.
    lib.gridVis.SetTextMatrix(1, 3, "1");
    drawing.calls.clear();
    cancel = false;
    vis.gridVis_ValidateEdit(1, 3, "2.5x", cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(Cell(1, 3), "1");
    // A refused size must leave the drawing alone as well as the cell.
    EXPECT_TRUE(drawing.calls.empty());
    cancel = false;
    vis.gridVis_ValidateEdit(1, 3, "2.5", cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"LIBUPDATE KERB,LINE1 SIZE 2.5"}));
}

TEST_F(VisualisationEditorTest, RemovingAnItemDeletesItsEntitiesAndRenumbersTheRest) {
    ShowFeature("KERB", "+\t1\tA\t\t0\t\t\t\r/\t2\tB\t0\t\t\t\t\r+\t3\tC\t\t0\t\t\t\r+\t4\tD\t\t0\t\t\t");
    lib.gridVis.Selection().SetRow(2);
    vis.mnuVisDel_Click();
    EXPECT_EQ(lib.gridVis.Rows(), 4);
    EXPECT_EQ(Cell(2, 2), "C");
    // The order matters: the entities of item 2 go first, then the later items move down by one.
    // Shuffled first, item 3 would become 2 and be deleted in its place.
    EXPECT_EQ(drawing.calls,
              (std::vector<std::string>{"LIBUPDATE KERB,LINE2 DEL ", "DependancyLineShuffle KERB 2 -1"}));
}

TEST_F(VisualisationEditorTest, SpecifiedTextOffsetsJoinThePositionList) {
    ShowFeature("KERB", "T\t1\tDim\tF\t1\ttext\t\t");
    std::vector<std::string> answers = {"3,1", ""};
    vis.ask = [&](const std::string& prompt, std::string& suggested) {
        EXPECT_EQ(prompt, "Specify Text Offset in mm or m");
        // The suggestion is the same both times, even when the cell already holds an offset of its
        // own.
        EXPECT_EQ(suggested, "2,0");
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    vis.gridVis_ChangeEdit(1, 3, "Specify");
    // The @ marks an offset the user typed, as opposed to the letter codes of the named positions.
    EXPECT_EQ(Cell(1, 3), "@3,1");
    EXPECT_NE(vis.PositionList().find("|@3,1|Specify"), std::string::npos);
    vis.gridVis_ChangeEdit(1, 3, "Specify"); // empty answer: nothing
    EXPECT_EQ(Cell(1, 3), "@3,1");
    vis.gridVis_ChangeEdit(1, 3, "Top Right");
    // A named position is stored as its code and asks nothing; the answers are used up by now.
    EXPECT_EQ(Cell(1, 3), "C");
}

// The preview runs the real build on temporary shots and leaves the project's
// grids and drawing as they were.
TEST_F(VisualisationEditorTest, PreviewDrawsTemporaryShotsAndLeavesTheProjectUntouched) {
    Shot("1", "KB", 5, 5);
    Shot("2", "KB", 6, 6);
    Build();
    AddLine(0);
    grids.gridDepends.SetCols(2);
    grids.gridDepends.SetRows(2);
    grids.gridDepends.SetTextMatrix(1, 0, "H1");
    // Selects the whole grid and takes it as one text, so a single comparison covers every cell.
    auto clip = [](OrlithGrid& g) {
        g.VSFlexgrid().Selection().Select(0, 0, g.Rows() - 1, g.Cols() - 1);
        return g.VSFlexgrid().Clip();
    };
    const std::string raw = clip(grids.gridRAW), feat = clip(grids.gridFeat), dep = clip(grids.gridDepends);
    const int undoPosition = grids.gridRAW.History().UndoPosition();

    ShowFeature("KERB", "/\t1\tvnSolid\t0\t\t\t\t");
    std::vector<std::string> shots;
    // Runs in the middle of the preview, the only time the temporary shots exist. They are the
    // selected raw rows without a point number.
    drawing.onCreateDrawing = [&] {
        OrlithGrid& r = grids.gridRAW;
        for (int row = 1; row < r.Rows(); ++row)
            if (r.IsSelected(row) && r.TextMatrix(row, 0).empty())
                shots.push_back(RawCell(row, "4") + "@" + XYZ(row));
        // These lines go into the project's drawing; the preview has to carry them over to its own
        // document and take them out of the project again.
        AddLine(1000); // what generation draws
        AddLine(1005);
    };
    ASSERT_TRUE(vis.btnPreview_Click());
    // A feature drawn with a line needs two shots to show it; the second lies 5 m further on in
    // both x and y at the same height.
    EXPECT_EQ(shots, (std::vector<std::string>{"KB#91919@1000.000,1000.000,50.000",
                                               "KB#91919@1005.000,1005.000,50.000"}));
    // The two lines drawn by the hook end up in the preview, and the project keeps only the line
    // added before.
    EXPECT_EQ(editor.Preview().Model().entities.Count(), 2u);
    EXPECT_EQ(project.Model().entities.Count(), 1u);
    EXPECT_EQ(clip(grids.gridRAW), raw);
    EXPECT_EQ(clip(grids.gridFeat), feat);
    EXPECT_EQ(clip(grids.gridDepends), dep);
    // The temporary rows must leave no undo rows either, or a later undo would replay them on a
    // grid that no longer has them.
    EXPECT_EQ(grids.gridRAW.History().UndoPosition(), undoPosition);
    EXPECT_EQ(lib.CurrentRow(), Row("KERB"));

    // A point feature: one shot.
    shots.clear();
    ShowFeature("TREE", "+\t1\tCROSS\t1\t0\t\t\t");
    ASSERT_TRUE(vis.btnPreview_Click());
    EXPECT_EQ(shots, (std::vector<std::string>{"TR@1000.000,1000.000,50.000"}));
}

} // namespace
} // namespace vn::test
