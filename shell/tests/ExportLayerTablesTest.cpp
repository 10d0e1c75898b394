// The export layer tables: ".MXT" and ".txt" layer files, the file buttons,
// the editing rule, the right-click menu and leaving the DWG table.
#include "shell/ExportLayerTables.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "platform/profile/PrivateProfile.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vn::shell::ExportLayerTable;
using vn::shell::LayerTableKind;
using vn::test::TempAppFolder;

struct LayerTables : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    void SetUp() override {
        vn::App().strMyData = tmp.dataRoot();
        vn::App().strSystemIni = tmp.write("config/varnel/varnel.ini", "");
        vn::App().strUserIni = tmp.write("config/varnel/user.ini", "");
        vn::App().strProjectIni = tmp.write("work/varnel.ini", "");
        vn::Core().strDefaultIni = vn::App().strSystemIni;
        vn::profile::ForgetCachedFiles();
    }
    static std::string Rows(const ExportLayerTable& table) {
        std::string text;
        for (const auto& row : table.rows) text += row[0] + ">" + row[1] + ";";
        return text;
    }
};

TEST_F(LayerTables, AnMxtFileLoadsItsFirstTwoFieldsSortedAndLeavesATxtBeside) {
    const std::string mxt = tmp.write("old/Roads.MXT", "ZEBRA,Z1,extra\r\n\r\nALPHA,A1\r\n");
    ExportLayerTable table(LayerTableKind::Genio);
    ASSERT_TRUE(table.LoadFromFile(mxt));
    EXPECT_EQ(Rows(table), "ALPHA>A1;ZEBRA>Z1;>;");
    const std::string txt = tmp.dataRoot() + "/GENIOExportSettings/Roads.txt";
    EXPECT_EQ(VN5::VN5GetINI("GENIOExportOptions", "File"), txt);
    EXPECT_EQ(TempAppFolder::read(txt), "ALPHA,A1\r\nZEBRA,Z1\r\n,\r\n");
    // The ".txt" reads back to the same table, cells with commas and quotes included.
    table.rows = {{"a,b", "say \"x\""}, {"", ""}};
    table.ButtonClick(1);
    ExportLayerTable again(LayerTableKind::Genio);
    ASSERT_TRUE(again.LoadFromFile(txt));
    EXPECT_EQ(Rows(again), "a,b>say \"x\";>;");
}

TEST_F(LayerTables, ALineWithTooFewFieldsIsSkippedLoggedAndTheFileKept) {
    const std::string text = "B,b1\r\nBROKEN\r\nA,a1\r\n";
    const std::string file = tmp.write("data/DWGExportSettings/Mine.txt", text);
    ExportLayerTable table(LayerTableKind::Dwg);
    ASSERT_TRUE(table.LoadFromFile(file));
    EXPECT_EQ(Rows(table), "A>a1;B>b1;>;");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, file + " line 2: fewer than two fields, skipped");
    EXPECT_EQ(TempAppFolder::read(file), text);
}

TEST_F(LayerTables, SaveAsksForANameOnlyWithoutAFileAndWritesIntoTheFolder) {
    ExportLayerTable table(LayerTableKind::Dwg);
    std::vector<bool> asked;
    table.fileDialog = [&](const std::string& title, const std::string&, const std::string& folder,
                           bool save) {
        EXPECT_EQ(title, "DWG Export Settings");
        EXPECT_EQ(folder, tmp.dataRoot() + "/DWGExportSettings");
        asked.push_back(save);
        return std::string("/elsewhere/Site A.txt");
    };
    table.rows = {{"0", "BASE"}, {"", ""}};
    table.ButtonClick(1); // Save: no File yet, so the dialog asks
    table.ButtonClick(1); // Save again: the File setting names it now
    EXPECT_EQ(asked, std::vector<bool>{true});
    const std::string file = tmp.dataRoot() + "/DWGExportSettings/Site A.txt";
    EXPECT_EQ(VN5::VN5GetINI("DWGExportOptions", "File"), file);
    EXPECT_EQ(TempAppFolder::read(file), "0,BASE\r\n,\r\n");
}

TEST_F(LayerTables, NewAnsweredYesFillsFromTheLibraryNoLeavesOneEmptyRow) {
    ExportLayerTable table(LayerTableKind::Genio);
    table.libraryFeatures = [] {
        return std::vector<std::pair<std::string, std::string>>{{"KERB", "MXK"}, {"WALL", "MXW"}};
    };
    VN5::VN5SetINI("GENIOExportOptions", "File", "/some/file.txt", VN5::ProjectLevel);
    messages.answers = {vb::No, vb::Yes};
    table.ButtonClick(3);
    EXPECT_EQ(Rows(table), ">;");
    EXPECT_EQ(VN5::VN5GetINI("GENIOExportOptions", "File"), "");
    table.ButtonClick(3);
    EXPECT_EQ(Rows(table), "KERB>MXK;WALL>MXW;>;");
    EXPECT_EQ(messages.messages.at(0).prompt,
              "Do you want to create default features from the current library?");
}

TEST_F(LayerTables, EditingRuleMenuAndLeavingTheDwgTable) {
    ExportLayerTable table(LayerTableKind::Dwg);
    table.rows[0][0] = "WALLS"; // typed into the empty last row
    table.CellChanged(1, 0);
    EXPECT_EQ(Rows(table), "WALLS>;>;");
    table.menuEntries = [] { return std::vector<std::string>{"0", "KERBS"}; };
    table.currentRow = 0;
    EXPECT_TRUE(table.RightClickEntries().empty()); // heading row: no menu
    table.currentRow = 2;
    table.MenuChosen(2);
    EXPECT_EQ(Rows(table), "WALLS>;KERBS>;>;");
    table.rows[0][0].clear(); // clearing a name removes its row
    table.CellChanged(1, 0);
    EXPECT_EQ(Rows(table), "KERBS>;>;");
    table.rows[1][1] = "x"; // the empty last row stays however it is edited
    table.rows[1][1].clear();
    table.CellChanged(2, 1);
    EXPECT_EQ(Rows(table), "KERBS>;>;");
    VN5::VN5SetINI("DWGExportOptions", "File", "/f.txt", VN5::ProjectLevel);
    table.rows = {{"B", "2"}, {"A", "1"}, {"", ""}};
    table.SaveDWGExportGrid();
    EXPECT_EQ(table.TableText(), "A\t1|B\t2|\t");
    EXPECT_EQ(VN5::VN5GetINI("DWGExportOptions", "Layers"), "A\t1|B\t2|"); // no trailing blanks in the file
}

} // namespace

namespace {

// "New" answered Yes over a real library: one row per feature, the global
// settings entry left out.
TEST_F(LayerTables, NewFillsFromTheFeatureLibrary) {
    frmLib library;
    library.CreateNewLibrary();
    library.ExternalFeatureAdd("KERB", "String");
    library.ExternalFeatureAdd("TREE", "Point");
    const std::vector<int> rows = vn::shell::LibraryFeatureRows(library);
    std::vector<std::string> names;
    for (int row : rows) names.push_back(library.gridLib.TextMatrix(row, LibName));
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "KERB"), names.end());
    EXPECT_EQ(library.gridLib.TextMatrix(0, LibName), "Global Settings");
    EXPECT_EQ(std::find(names.begin(), names.end(), "Global Settings"), names.end());
    ExportLayerTable table(LayerTableKind::Dwg);
    table.libraryFeatures = [&] { return vn::shell::LibraryFeatures(library, LayerTableKind::Dwg); };
    messages.answers = {vb::Yes};
    table.ButtonClick(3);
    ASSERT_EQ(table.rows.size(), names.size() + 1);
    EXPECT_EQ(table.rows[0][0], names[0]);
    EXPECT_TRUE(table.rows.back()[0].empty());
}

} // namespace
