// The feature library table and file: the default library, the load's ordering,
// validation and upgrades, the adding of sections and codes, the style tables,
// library files that are not libraries, and the master library setting.
#include <gtest/gtest.h>

#include <filesystem>

#include "LibraryFixture.h"
#include "core/ProgramVersion.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "platform/grid/GridFile.h"
#include "survey/LibraryChoices.h"
#include "survey/LibraryStyles.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingImportVN4Stuff.h"
#include "testsupport/TempFolder.h"

namespace vn::test {
namespace {

using FeatureLibraryTest = LibraryFixture;

std::int64_t Stamp(const frmLib& lib) {
    return lib.gridLib.Cell(vn::grid::CellSetting::Data, 0, 0).AsInteger();
}

TEST_F(FeatureLibraryTest, MissingOrEmptyWorkingCopyGivesTheDefaultLibrary) {
    for (bool emptyFile : {false, true}) {
        if (emptyFile) WriteFile(App().strLocalLib, "");
        RecordingCADctrl cad;
        App().pCAD = &cad;
        lib.Reset();
        EXPECT_EQ(Column0(), "Global Settings|+|-|STATION|STN|RO|");
        EXPECT_EQ(lib.gridLib.TextMatrix(1, 3), "1"); // "+" starts
        EXPECT_EQ(lib.gridLib.TextMatrix(2, 3), "2"); // "-" ends
        EXPECT_EQ(lib.gridLib.TextMatrix(0, GlobalDecimals), "3");
        EXPECT_EQ(Stamp(lib), kProgramVersionStamp);
        EXPECT_EQ(cad.lineStyleDropDownRefills, 1);
        // The globals show their defaults; saving stores them with the default tables.
        EXPECT_EQ(lib.globals.txtSep, ",");
        EXPECT_EQ(lib.globals.cboStrNumStyle, 2);
        lib.SaveGridNow();
        vn::grid::Grid saved;
        saved.LoadGrid(App().strLocalLib);
        EXPECT_EQ(saved.TextMatrix(0, GlobalTextStyles), LibraryStyles::DefaultTextStyles() + "\t\t\t\t");
        EXPECT_EQ(saved.TextMatrix(0, GlobalLineStyles), LibraryStyles::DefaultLineStyles() + "\t\t\t");
        EXPECT_EQ(saved.TextMatrix(0, GlobalSeparator), ",");
        EXPECT_EQ(saved.RowKey(4), "STN");
        EXPECT_EQ(saved.Outline().Level(4), 2);
        App().pCAD = nullptr;
    }
}

TEST_F(FeatureLibraryTest, LoadOrdersSectionsAfterTheFirstTwoByName) {
    lib.CreateNewLibrary();
    Code("kerb", "kb2");
    Code("kerb", "KB1");
    Code("Fence", "F");
    Code("BANK", "TB");
    Code("BANK", "BB");
    Code("STATION", "A"); // the first two sections keep their codes' order
    lib.SaveGridNow();
    lib.Reset();
    EXPECT_EQ(Column0(), "Global Settings|+|-|STATION|STN|RO|A|BANK|BB|TB|Fence|F|kerb|KB1|kb2|");
    EXPECT_EQ(lib.gridLib.Outline().Level(7), 1);
    EXPECT_EQ(lib.gridLib.Outline().Level(8), 2);
    EXPECT_EQ(lib.gridLib.Cols(), LibColumns);
    EXPECT_EQ(lib.Table().Find("kb2"), 14);
}

// Libraries written by older programs are upgraded once on load.
TEST_F(FeatureLibraryTest, OldLibrariesAreUpgradedOnLoad) {
    struct Case {
        std::int64_t stamp;
        const char* decimals;
        const char* symbolOverwrite;
        const char* textOverwrite;
        const char* heading;
    };
    const Case cases[] = {
        {0, "3", "0", "5", "OverWrite"},                      // no stamp at all
        {VersionStamp(4, 9, 99), "3", "0", "5", "OverWrite"}, // before version 5
        {VersionStamp(5, 1, 115), "3", "1", "7", ""},         // before 5.1.116
        {VersionStamp(5, 1, 116), "2", "1", "7", ""},         // current
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        lib.CreateNewLibrary();
        int row = Feature("POST", "0");
        lib.gridLib.SetTextMatrix(row, 5, "+\t1\tCROSS\t1\t0\t\t\t1\rT\t1\tDim\tA\t0\tpost\t\t7");
        lib.gridLib.SetTextMatrix(0, GlobalDecimals, "2");
        lib.gridLib.SetCell(vn::grid::CellSetting::Data, 0, 0, -1, -1,
                            c.stamp ? vn::grid::GridValue(c.stamp) : vn::grid::GridValue());
        lib.gridLib.SaveGrid(App().strLocalLib);
        lib.gridVis.SetTextMatrix(0, 7, "");
        lib.Reset();
        auto vis = LibraryStyles::SplitTable(lib.gridLib.TextMatrix(lib.Table().Find("POST"), 5));
        EXPECT_EQ(lib.gridLib.TextMatrix(0, GlobalDecimals), c.decimals);
        EXPECT_EQ(vis[0][7], c.symbolOverwrite);
        EXPECT_EQ(vis[1][7], c.textOverwrite);
        EXPECT_EQ(lib.gridVis.TextMatrix(0, 7), c.heading);
        EXPECT_EQ(Stamp(lib), kProgramVersionStamp);
    }
}

TEST_F(FeatureLibraryTest, TextItemsGetTheirStylesOnLoad) {
    lib.CreateNewLibrary();
    int row = Feature("SIGN", "0");
    lib.gridLib.SetTextMatrix(
        row, 5, "T\t1\tHuge\t@2,0\t0\tx\t\t5\rT\t1\t\tA\t0\ty\t\t5\rT\t1\tDim\t@2,0\t0\tz\t\t5");
    // A table whose text items all name a style is read without being rewritten.
    const std::string kept = "/\t1\tvnSolid\rT\t1\tTall\t@1,1\t0\tq\t\t5\rT\t1\tDim\t@2,0\t0\tz\t\t5";
    const int post = Feature("POST", "0");
    lib.gridLib.SetTextMatrix(post, 5, kept);
    lib.SaveGridNow();
    lib.Reset();
    // "Huge" and "Tall" are made from the first entry; the empty style takes the first entry's name.
    const auto& styles = lib.grdTextStyles;
    ASSERT_EQ(styles.Rows(), 1 + 4 + 2 + 1);
    EXPECT_EQ(styles.TextMatrix(5, 0), "Tall"); // "POST" comes first once the sections are sorted
    EXPECT_EQ(styles.TextMatrix(6, 0), "Huge");
    EXPECT_EQ(styles.TextMatrix(6, 1), "Arial");
    EXPECT_EQ(styles.TextMatrix(6, 2), "2");
    EXPECT_EQ(styles.TextMatrix(7, 0), ""); // the empty last row stays last
    auto vis = LibraryStyles::SplitTable(lib.gridLib.TextMatrix(lib.Table().Find("SIGN"), 5));
    EXPECT_EQ(vis[1][2], "2mm Arial");
    EXPECT_EQ(lib.gridLib.TextMatrix(lib.Table().Find("POST"), 5), kept);
    EXPECT_EQ(lib.textOffsets, (std::vector<std::string>{"@1,1", "@2,0"}));
    lib.SaveGridNow();
    EXPECT_NE(lib.gridLib.TextMatrix(0, GlobalTextStyles).find("Huge\tArial\t2\t-1\t1\r"), std::string::npos);
}

TEST_F(FeatureLibraryTest, ExternalFeatureAddGivesADefaultVisualisation) {
    lib.CreateNewLibrary(); // 6 rows
    Code("TREE", "TR");     // 8 rows
    Feature("BANK", "1");   // 9 rows
    ASSERT_EQ(lib.gridLib.Rows(), 9);
    lib.ExternalFeatureAdd("WALL", "1");
    ASSERT_EQ(lib.gridLib.Rows(), 11); // the section (row 9) and its code
    EXPECT_EQ(lib.gridLib.TextMatrix(9, 0), "WALL");
    EXPECT_EQ(lib.gridLib.TextMatrix(9, 5), "/\t5\tvnSolid\t\t\t\t\t");
    EXPECT_EQ(lib.gridLib.TextMatrix(9, 3), "1");
    EXPECT_EQ(lib.gridLib.TextMatrix(9, 4), "0");
    EXPECT_EQ(lib.gridLib.TextMatrix(10, 0), "WALL");
    EXPECT_EQ(lib.gridLib.Outline().Level(10), 2);

    lib.ExternalFeatureAdd("wall", "0"); // an existing section is reused
    EXPECT_EQ(lib.gridLib.Rows(), 12);   // only the code "wall" is new
    EXPECT_EQ(lib.gridLib.TextMatrix(9, 5), "+\t6\tCROSS\t\t\t\t\t");
}

TEST_F(FeatureLibraryTest, StyleTableTextRoundTrips) {
    std::string text = "Edge\t0\t0\t1\rRidge\t2\t\t1\r";
    lib.LoadLineStyles(text);
    ASSERT_EQ(lib.grdLineStyles.Rows(), 1 + 2 + 1);
    EXPECT_EQ(LibraryStyles::GridText(lib.grdLineStyles), text + "\t\t\t");
    std::string again = LibraryStyles::GridText(lib.grdLineStyles);
    lib.LoadLineStyles(again);
    EXPECT_EQ(lib.grdLineStyles.Rows(), 4);
    EXPECT_EQ(lib.grdLineStyles.TextMatrix(2, 0), "Ridge");
    EXPECT_EQ(LibraryStyles::GridText(lib.grdLineStyles), again);

    std::string ragged = "Short\r\t\t"; // a short row: its missing cells read ""
    lib.LoadMaterials(ragged);
    EXPECT_EQ(lib.grdMaterials.TextMatrix(1, 0), "Short");
    EXPECT_EQ(lib.grdMaterials.TextMatrix(1, 5), "");
    std::string empty; // an empty text gives the defaults
    lib.LoadMaterials(empty);
    EXPECT_EQ(empty, LibraryStyles::DefaultMaterials());
    EXPECT_EQ(lib.grdMaterials.TextMatrix(1, 5), "108");
}

TEST_F(FeatureLibraryTest, ChoiceCellConversions) {
    EXPECT_EQ(LibraryChoices::s2l(""), -1);
    EXPECT_EQ(LibraryChoices::s2l("3"), 3);
    EXPECT_EQ(LibraryChoices::s2l("2.6"), 3);
    EXPECT_EQ(LibraryChoices::l2s(-1), "");
    EXPECT_EQ(LibraryChoices::l2s(12), "12");
}

TEST_F(FeatureLibraryTest, ARenamedCodeIsFoundByTheNextLookUp) {
    lib.CreateNewLibrary();
    int row = Code("KERB", "KB");
    EXPECT_EQ(lib.Table().Find("kb"), row);
    lib.gridLib.SetTextMatrix(row, 0, "KX");
    EXPECT_EQ(lib.Table().Find("kb"), -1);
    EXPECT_EQ(lib.Table().Find("kx"), row);
    lib.gridLib.RemoveItem(row);
    EXPECT_EQ(lib.Table().Find("KX"), -1);
    EXPECT_EQ(lib.Table().Find("kerb"), row - 1);
}

// A working copy that is not a library: Reset fails with 757, naming the file,
// and the table keeps what it had.
TEST_F(FeatureLibraryTest, AForeignOrTruncatedWorkingCopyIsRefused) {
    lib.CreateNewLibrary();
    Code("KERB", "KB");
    lib.SaveGridNow();
    std::string good = ReadFile(App().strLocalLib);
    vn::grid::Grid raw(3, 40);
    raw.SetTextMatrix(0, 0, "DATA");
    std::string foreign = vn::grid::GridFileBytes(raw);
    for (const std::string& bytes : {good.substr(0, good.size() / 2), std::string("not a grid"), foreign}) {
        WriteFile(App().strLocalLib, bytes);
        std::string before = Column0();
        try {
            lib.Reset();
            ADD_FAILURE() << "Reset accepted a damaged file";
        } catch (const VnError& e) {
            EXPECT_EQ(e.number(), 757);
            EXPECT_NE(e.description().find("LOCALCOPY.LIB"), std::string::npos) << e.description();
        }
        EXPECT_EQ(Column0(), before);
    }
}

TEST_F(FeatureLibraryTest, LoadButtonAcceptsOnlyLibraries) {
    lib.CreateNewLibrary();
    lib.SaveGridNow();
    // A library elsewhere, with a feature of its own.
    frmLib other;
    std::string otherPath = folder.root() + "/Other.LIB";
    App().strLocalLib = otherPath;
    other.CreateNewLibrary();
    other.FindSection("ROAD");
    other.SaveGridNow();
    App().strLocalLib = App().strWorkFolder + "/LOCALCOPY.LIB";
    std::string notLibrary = folder.write("Notes.LIB", "hello");
    std::string before = ReadFile(App().strLocalLib);

    shell.fileAnswers = {notLibrary};
    lib.btnLoad_Click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("Notes.LIB"), std::string::npos);
    EXPECT_EQ(ReadFile(App().strLocalLib), before);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, folder.root() + "/Master.LIB");

    Core().bLibraryChanged = true;
    shell.fileAnswers = {otherPath};
    lib.btnLoad_Click();
    EXPECT_EQ(lib.Table().Find("ROAD"), 6);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, otherPath);
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), otherPath);
    EXPECT_FALSE(Core().bLibraryChanged);
    EXPECT_EQ(shell.fileCalls.back().kindOrFilter, "FEATURELIB");

    RecordingImportVN4Stuff importer;
    importer.onImport = [&](const std::string&, bool) { lib.CreateNewLibrary(); };
    lib.SetOldLibraryImport(&importer);
    shell.fileAnswers = {folder.root() + "/old.txt"};
    lib.btnLoad_Click();
    ASSERT_EQ(importer.calls.size(), 1u);
    EXPECT_TRUE(importer.calls[0].isNew);
    EXPECT_EQ(lib.Table().Find("ROAD"), -1);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, otherPath); // the master stays
}

// A library file cut short anywhere (a copy that stopped part way) is refused
// whole by the Load button, naming the file and the cut: the table, the working
// copy, the master library and its setting stay as they were. Cut at its end
// marker too, the file is not taken as a smaller library.
TEST_F(FeatureLibraryTest, LoadButtonRefusesALibraryCutShort) {
    frmLib other; // a library of its own with the day's features, saved elsewhere
    const std::string whole = folder.root() + "/Day.LIB";
    App().strLocalLib = whole;
    other.CreateNewLibrary();
    for (const char* feature : {"BK", "BLD", "FN", "GS", "KB", "TREE"}) other.FindSection(feature);
    other.SaveGridNow();
    App().strLocalLib = App().strWorkFolder + "/LOCALCOPY.LIB";
    lib.CreateNewLibrary();
    Code("KERB", "KB");
    lib.SaveGridNow();
    VN5::VN5SetINI("FOLDERS", "MASTERLIB", App().ProjectSettings.strMasterLib, VN5::SystemLevel);
    const std::string bytes = ReadFile(whole);
    const std::string workingCopy = ReadFile(App().strLocalLib), table = Column0();
    Core().bLibraryChanged = true;
    for (std::size_t keep : {std::size_t{300}, bytes.size() / 2, bytes.size() - 4, bytes.size() - 1}) {
        ASSERT_LT(keep, bytes.size());
        const std::string cut = folder.write("cut lib.lib", bytes.substr(0, keep));
        messages.messages.clear();
        shell.fileAnswers = {cut};
        lib.btnLoad_Click();
        ASSERT_EQ(messages.messages.size(), 1u) << keep;
        const std::string& said = messages.messages[0].prompt;
        EXPECT_NE(said.find("cannot be loaded as a feature library"), std::string::npos) << said;
        EXPECT_NE(said.find(cut), std::string::npos) << said;
        EXPECT_TRUE(said.find("truncated") != std::string::npos ||
                    said.find("does not end where it should") != std::string::npos)
            << said;
        EXPECT_EQ(Column0(), table) << keep;
        EXPECT_EQ(ReadFile(App().strLocalLib), workingCopy) << keep;
        EXPECT_EQ(App().ProjectSettings.strMasterLib, folder.root() + "/Master.LIB");
        EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), folder.root() + "/Master.LIB");
        EXPECT_TRUE(Core().bLibraryChanged) << "the unsaved edit is still unsaved";
    }
    // The whole file loads, with its features.
    shell.fileAnswers = {whole};
    lib.btnLoad_Click();
    EXPECT_NE(lib.Table().Find("TREE"), -1);
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), whole);
}

// The master library is written at system level; a user-level value would still
// win the layered read, so that level is written too.
TEST_F(FeatureLibraryTest, SaveLibraryMakesTheFileTheMasterAtEveryLevelThatWins) {
    lib.CreateNewLibrary();
    VN5::VN5SetINI("FOLDERS", "MASTERLIB", "/old/user.LIB", VN5::UserLevel);
    Core().bLibraryChanged = true;
    std::string target = folder.root() + "/Saved.LIB";
    shell.fileAnswers = {target};
    std::string name;
    lib.SaveLibrary(true, name);
    EXPECT_EQ(name, target);
    EXPECT_EQ(shell.dialogTags, std::vector<std::string>{folder.root() + "/Master.LIB"});
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), target);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, target);
    EXPECT_FALSE(Core().bLibraryChanged);
    EXPECT_EQ(lib.Caption, "Library based on Saved");
    EXPECT_EQ(ReadLibraryFile(target).TextMatrix(3, 0), "STATION");

    std::string cancelled; // a cancelled dialog saves nothing
    lib.SaveLibrary(false, cancelled);
    EXPECT_TRUE(cancelled.empty());
}

// A master library that cannot be written is told as the user's fault, not
// the program's; the master stays the master and the changes stay unsaved.
TEST_F(FeatureLibraryTest, SaveLibraryThatCannotWriteKeepsTheMaster) {
    lib.CreateNewLibrary();
    Core().bLibraryChanged = true;
    const std::string master = App().ProjectSettings.strMasterLib;
    std::string target = folder.root() + "/gone/Master.LIB";
    EXPECT_THROW(lib.SaveLibrary(false, target), vn::CommandRefused);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, master);
    EXPECT_TRUE(Core().bLibraryChanged);
    EXPECT_TRUE(log.errorBoxes.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& told = messages.messages[0].prompt;
    EXPECT_NE(told.find("The library was not saved to " + target), std::string::npos) << told;
    EXPECT_NE(told.find("the folder does not exist"), std::string::npos) << told;
}

TEST_F(FeatureLibraryTest, NewButtonSavesADefaultLibrary) {
    lib.CreateNewLibrary();
    Code("KERB", "KB");
    std::string target = folder.root() + "/New.LIB";
    shell.fileAnswers = {target};
    lib.btnNew_Click();
    EXPECT_EQ(lib.Table().Find("KERB"), -1);
    EXPECT_EQ(ReadLibraryFile(target).Rows(), 6);
    EXPECT_EQ(App().ProjectSettings.strMasterLib, target);
}

} // namespace
} // namespace vn::test
