// The previous version's library set into the feature library: the set in
// testdata/exchange/oldlib (written by hand from the old formats; the symbol
// file built byte by byte) and small broken files made here.
#include "exchange/OldLibraryImport.h"
#include "ImportFixture.h"
#include "exchange/ImportSequence.h"
#include "exchange/OldLibraryFormats.h"
#include "exchange/OldProjectImports.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "survey/LibraryStyles.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/RecordingShellServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace vn::exchange;
using namespace vn::exchange::oldlib;
using LibraryStyles::SplitTable;
using LibraryStyles::Table;

std::string PaletteText(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::to_string(cadengine::NearestPaletteIndex({r, g, b}));
}

class OldLibraryImportTest : public vn::test::ImportFixture {
protected:
    // The fixture set copied under one base name; the field codes as "<base>.fbs".
    std::string CopySet(const std::string& base = "style") {
        const std::string target = folder.root() + "/old";
        fs::create_directories(target);
        for (const char* ext : {"txt", "fnt", "fan", "wsf", "wsd"})
            fs::copy_file(vn::test::TestDataPath(std::string("exchange/oldlib/style.") + ext),
                          target + "/" + base + "." + ext, fs::copy_options::overwrite_existing);
        fs::copy_file(vn::test::TestDataPath("exchange/oldlib/tempraw.fbs"), target + "/" + base + ".fbs",
                      fs::copy_options::overwrite_existing);
        return target + "/" + base + ".txt";
    }
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    OldLibraryImport MakeImport() {
        return OldLibraryImport(library, {folder.root() + "/Symbols", std::string("2mm"), [] { return ""; }});
    }
    int Row(const std::string& name) const { return library.Table().Find(name); }
    Table Vis(const std::string& feature) const {
        return SplitTable(library.gridLib.TextMatrix(Row(feature), 5));
    }
    // A field code's row under its section.
    int CodeRow(const std::string& section, const std::string& code) const {
        for (int row = library.gridLib.Outline().GetNodeRow(Row(section), vn::grid::NodeFirstChild); row >= 0;
             row = library.gridLib.Outline().GetNodeRow(row, vn::grid::NodeNextSibling))
            if (library.gridLib.TextMatrix(row, 0) == code) return row;
        return -1;
    }
};

TEST(OldLibraryFormats, FieldTokensConvertedAsTheOldLettersMeant) {
    const std::pair<const char*, const char*> cases[] = {
        {"[G12]", "$Gir1.2$"},      // girth: a "." before the last digit
        {"[R]", "$Rem$"},           // remark closed at once
        {"[S5]", "$Spr.5$"},        // spread of one digit
        {"Lvl [H]", "Lvl $H$"},     // any other token keeps its letter
        {"no tokens", "no tokens"}, // plain text untouched
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ConvertFieldTokens(text), expected) << text;
}

TEST(OldLibraryFormats, OldModesSetOneCellOfTheCodeRow) {
    struct Case {
        int mode;
        int cell; // -1: none
        const char* value;
    };
    const Case cases[] = {{0, 5, "0"},   {3, 5, "0"},   {1, 5, "1"},   {2, 5, "2"},   {4, 5, "3"},
                          {12, 5, "11"}, {13, -1, ""},  {14, 5, "12"}, {15, 9, "1"},  {16, -1, ""},
                          {17, 3, "4"},  {101, 2, "1"}, {103, 2, "2"}, {104, 3, "3"}, {200, 3, "1"},
                          {201, 3, "2"}, {202, 4, "0"}, {102, -1, ""}};
    for (const Case& c : cases) {
        const auto cell = CellForOldMode(c.mode);
        if (c.cell < 0) {
            EXPECT_FALSE(cell) << c.mode;
            continue;
        }
        ASSERT_TRUE(cell) << c.mode;
        EXPECT_EQ(cell->first, c.cell) << c.mode;
        EXPECT_EQ(cell->second, c.value) << c.mode;
    }
}

TEST(OldLibraryFormats, SymbolFileThatDoesNotFitKeepsTheSymbolsThatDo) {
    std::string bytes;
    {
        std::ifstream in(vn::test::TestDataPath("exchange/oldlib/style.wsf"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    DroppedNotes notes;
    const std::vector<OldSymbol> whole = ReadSymbols(bytes, "style.wsf", notes);
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_TRUE(notes.lines.empty());
    EXPECT_EQ(whole[1].polylines.at(0).at(1).x, 1.0); // thousandths
    EXPECT_TRUE(IsDotSymbol(whole[2]));
    EXPECT_FALSE(IsDotSymbol(whole[0]));

    // The last symbol cut short, and the second's vertex count larger than its data.
    std::string cut = bytes.substr(0, bytes.size() - 3);
    const std::size_t secondData = static_cast<unsigned char>(bytes[1 + 12 + 8]);
    cut[secondData + 5] = '\x7f';
    const std::vector<OldSymbol> read = ReadSymbols(cut, "style.wsf", notes);
    EXPECT_TRUE(read[0].readable);
    EXPECT_FALSE(read[1].readable);
    EXPECT_FALSE(read[2].readable);
    ASSERT_EQ(notes.lines.size(), 2u);
    EXPECT_NE(notes.lines[0].find("symbol 1 (TREE)"), std::string::npos) << notes.lines[0];

    // A directory longer than the file: nothing read, said once.
    DroppedNotes shortNotes;
    EXPECT_TRUE(ReadSymbols(std::string("\x05"
                                        "AB",
                                        3),
                            "x.wsf", shortNotes)
                    .empty());
    EXPECT_EQ(shortNotes.lines.size(), 1u);
}

TEST_F(OldLibraryImportTest, WholeSetBecomesStylesFeaturesSymbolsAndCodes) {
    MakeImport().ImportOldLibrary(CopySet(), true);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().prompt;

    // Text styles appended to the default ones, each with readable "0".
    const Table styles = SplitTable(library.gridLib.TextMatrix(0, GlobalTextStyles));
    const auto small = std::find_if(styles.begin(), styles.end(), [](auto& r) { return r[0] == "SMALL"; });
    ASSERT_NE(small, styles.end());
    EXPECT_EQ(*small, (std::vector<std::string>{"SMALL", "Arial", "2.5", "-1", "0"}));
    EXPECT_EQ(*(small + 1), (std::vector<std::string>{"BIG", "Courier", "3.5", PaletteText(255, 0, 0), "0"}));

    // A string in red with the second annotation set: a line row, then a text row per item.
    EXPECT_EQ(library.gridLib.TextMatrix(Row("KERB"), 2), "1");
    const Table kerb = Vis("KERB");
    ASSERT_EQ(kerb.size(), 3u);
    EXPECT_EQ(kerb[0][0], "/");
    EXPECT_EQ(kerb[0][1], PaletteText(255, 0, 0));
    const std::vector<std::string> girth{"T", "0", "BIG", "B", "", "W=$Gir1,2$"};
    const std::vector<std::string> remark{"T", "0", "SMALL", "H", "", "$Rem$"};
    EXPECT_EQ(std::vector<std::string>(kerb[1].begin(), kerb[1].begin() + 6), girth);
    EXPECT_EQ(std::vector<std::string>(kerb[2].begin(), kerb[2].begin() + 6), remark);

    // An area: a line row in blue; a point with a dot symbol keeps its 8-character name.
    EXPECT_EQ(library.gridLib.TextMatrix(Row("HEDGE"), 2), "2");
    EXPECT_EQ(Vis("HEDGE")[0][1], PaletteText(0, 0, 255));
    EXPECT_EQ(library.gridLib.TextMatrix(Row("MH"), 2), "0");
    EXPECT_EQ(Vis("MH")[0][2], "DOT");
    EXPECT_EQ(Vis("MH")[0][1], PaletteText(255, 255, 255)); // empty colour is white

    // The tree: its symbol by long name with the spread size, its text row, then
    // the girth circle of its mode-2 codes, added once for the two codes.
    const Table tree = Vis("TREE");
    ASSERT_EQ(tree.size(), 3u) << library.gridLib.TextMatrix(Row("TREE"), 5);
    EXPECT_EQ(tree[0][0], "+");
    EXPECT_EQ(tree[0][1], PaletteText(0, 255, 0));
    EXPECT_EQ(tree[0][2], "style\\Tree Symbol");
    EXPECT_EQ(tree[0][3], "Spr:");
    EXPECT_EQ(tree[1][5], "$H$");
    EXPECT_EQ(std::vector<std::string>(tree[2].begin(), tree[2].begin() + 4),
              (std::vector<std::string>{"+", "18", "circle", "Gir:"}));

    // The symbols written, each one at its own coordinates; the dot not at all.
    const fs::path symbols = folder.root() + "/Symbols/style";
    EXPECT_TRUE(fs::exists(symbols / "Cross.vdf"));
    EXPECT_FALSE(fs::exists(symbols / "DOT.vdf"));
    cadengine::Document check;
    const cadengine::LoadedBlockFile loaded =
        cadengine::LoadBlockFile(check, (symbols / "Tree Symbol.vdf").string(), "T");
    ASSERT_NE(loaded.block, nullptr);
    ASSERT_EQ(loaded.block->entities.Count(), 1u);
    const auto* square = dynamic_cast<const cadengine::PolylineEntity*>(loaded.block->entities.Item(0));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->vertices.size(), 5u);
    EXPECT_DOUBLE_EQ(square->vertices[1].point.x, 1.0);
    EXPECT_DOUBLE_EQ(square->vertices[1].point.y, -1.0);

    // Field codes: a global curve code, a local start/end code, the tree codes
    // with their method and dimensions, and a mode that sets nothing.
    EXPECT_EQ(library.gridLib.TextMatrix(CodeRow("Global Settings", "TS"), 2), "1");
    EXPECT_EQ(library.gridLib.TextMatrix(CodeRow("KERB", "KB"), 5), "0");
    EXPECT_EQ(library.gridLib.TextMatrix(CodeRow("KERB", "KE"), 3), "4");
    const int treeCode = CodeRow("TREE", "T");
    ASSERT_GT(treeCode, 0);
    EXPECT_EQ(library.gridLib.TextMatrix(treeCode, 5), "2");
    EXPECT_EQ(library.gridLib.TextMatrix(treeCode, 6), "0.5");
    EXPECT_EQ(library.gridLib.TextMatrix(treeCode, 7), "3");
    const int untouched = CodeRow("KERB", "X13");
    ASSERT_GT(untouched, 0);
    for (int cell = 2; cell <= 9; ++cell) EXPECT_EQ(library.gridLib.TextMatrix(untouched, cell), "") << cell;
}

TEST_F(OldLibraryImportTest, BrokenLinesAreLeftOutAndNamedTheSoundOnesKept) {
    const std::string txt = CopySet();
    const std::string base = txt.substr(0, txt.size() - 4);
    Write(txt, "KERB S,,255,2\r\nTREE P,300,65280,1\r\nX\r\nWALL S,,pink,0\r\nFENCE S,,0,0\r\n");
    Write(base + ".fan",
          "1,0,0,orphan\r\nTITLE=Levels\r\n1,0,0,[H]\r\nTITLE=Kerb notes\r\n0,0,1,bad position\r\n"
          "2,0,1,W=[G12]\r\n");
    Write(base + ".fbs", "-LOCAL-\r\nKB=KERB,17\r\nNOFEATURE=,2\r\nBROKEN\r\n");
    MakeImport().ImportOldLibrary(txt, true);

    for (const char* kept : {"KERB", "FENCE"}) EXPECT_GE(Row(kept), 0) << kept;
    for (const char* dropped : {"TREE", "WALL", "X"}) EXPECT_LT(Row(dropped), 0) << dropped;
    EXPECT_EQ(Vis("KERB").size(), 2u); // the line and the one sound item of its set
    EXPECT_EQ(library.gridLib.TextMatrix(CodeRow("KERB", "KB"), 3), "4");

    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& said = messages.messages[0].prompt;
    for (const char* line :
         {"style.txt line 2: the symbol number \"300\"",
          "style.txt line 3:", "style.txt line 4: the colour \"pink\"",
          "style.fan line 1:", "style.fan line 5:", "style.fbs line 3:", "style.fbs line 4:"})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
}

// Refused before anything changes: the library the user had is not swapped
// for a new one that the failed import then leaves half filled.
TEST_F(OldLibraryImportTest, MissingFeatureListEndsTheImportLeavingTheLibraryAsItWas) {
    library.ExternalFeatureAdd("MINE", "0");
    ASSERT_GE(Row("MINE"), 0);
    const std::string txt = CopySet();
    fs::remove(txt);
    try {
        MakeImport().ImportOldLibrary(txt, true);
        ADD_FAILURE() << "a set without its feature list was imported";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("Error Opening"), std::string::npos) << failure.what();
    }
    EXPECT_GE(Row("MINE"), 0);
    EXPECT_EQ(library.gridLib.TextMatrix(0, GlobalTextStyles).find("SMALL"), std::string::npos);
    EXPECT_LT(Row("KERB"), 0);
}

TEST_F(OldLibraryImportTest, MissingFieldCodesAskedForAndACancelEndsTheImport) {
    const std::string txt = CopySet();
    fs::remove(txt.substr(0, txt.size() - 4) + ".fbs");
    int asked = 0;
    OldLibraryImport import(library, {folder.root() + "/Symbols", std::string(), [&] {
                                          ++asked;
                                          return std::string();
                                      }});
    import.ImportOldLibrary(txt, true);
    EXPECT_EQ(asked, 1);
    EXPECT_GE(Row("KERB"), 0);
    EXPECT_LT(CodeRow("KERB", "KB"), 0);
}

TEST_F(OldLibraryImportTest, SymbolNamesThatWouldLeaveTheFolderAreNotWritten) {
    const std::string txt = CopySet();
    Write(txt.substr(0, txt.size() - 4) + ".wsd", "[SYMNAMES]\r\n0=../../escaped\r\n1=Tree\r\n");
    MakeImport().ImportOldLibrary(txt, true);
    EXPECT_FALSE(fs::exists(folder.root() + "/escaped.vdf"));
    EXPECT_TRUE(fs::exists(folder.root() + "/Symbols/style/Tree.vdf"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("symbol 0 name \"../../escaped\""), std::string::npos);
}

// The library window's Load with an old feature list: the program's import,
// which asks for the field-code file the set lacks through the file dialog.
TEST_F(OldLibraryImportTest, LibraryWindowLoadReachesTheImportWhichAsksForTheFieldCodes) {
    const std::string txt = CopySet("site");
    const std::string fbs = txt.substr(0, txt.size() - 4) + ".fbs";
    const std::string codes = folder.root() + "/codes.fbs";
    fs::rename(fbs, codes);
    vn::test::RecordingShellServices shell;
    shell.fileAnswers = {txt, codes};
    vn::App().pShell = &shell;
    const std::string symbols =
        std::exchange(vn::App().UserSettings.strSymbolsFolder, folder.root() + "/Symbols");
    ImportSequence sequence(grids, {});
    const auto imports = MakeOldProjectImports(sequence);
    library.btnLoad_Click();
    vn::App().pShell = nullptr;
    vn::App().UserSettings.strSymbolsFolder = symbols;

    ASSERT_EQ(shell.fileCalls.size(), 2u);
    EXPECT_EQ(shell.fileCalls[1].kindOrFilter, "FBSFILE");
    EXPECT_EQ(shell.fileCalls[1].folderKey, "FEATURELIB");
    EXPECT_GE(Row("KERB"), 0);
    EXPECT_GE(CodeRow("KERB", "KB"), 0);
    EXPECT_TRUE(fs::exists(folder.root() + "/Symbols/site/Cross.vdf"));
}

TEST(OldLibrarySettings, SymbolSizeFromThePreviousUserSettings) {
    vn::test::TempAppFolder folder;
    const std::string ini = folder.root() + "/old.ini";
    EXPECT_EQ(OldSymbolSizeText(ini), ""); // no file, no size
    folder.write("old.ini", "[OPTION]\r\nchkFixSyms=1\r\n");
    EXPECT_EQ(OldSymbolSizeText(ini), "2mm");
    folder.write("old.ini", "[OPTION]\r\ntxtPaperSymSize=3.5\r\nchkFixSyms=0\r\n");
    EXPECT_EQ(OldSymbolSizeText(ini), "3.5");
}

} // namespace
