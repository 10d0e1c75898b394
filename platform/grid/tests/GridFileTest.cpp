#include "platform/grid/GridFile.h"
#include "platform/grid/Grid.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace vn::grid;
namespace fs = std::filesystem;

namespace {

class GridFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vn_grid_file_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

// A grid with every property the file keeps set to something other than its default.
Grid EveryProperty() {
    Grid grid(5, 4, 1, 1);
    grid.SetTextMatrix(0, 0, std::string("\x00\xff\t\r\n\"end", 9));
    grid.SetTextMatrix(1, 1, "tab\there\r\nline");
    grid.SetTextMatrix(4, 3, "last");
    grid.Columns().SetKey(1, "5");
    grid.Columns().SetKey(2, "373839");
    grid.Columns().SetWidth(2, 1200);
    grid.Columns().SetHidden(3, true);
    grid.Columns().SetDataType(1, 8);
    grid.Columns().SetComboList(2, "#1;Yes|#0;No");
    grid.SetCell(CellSetting::Data, 0, 0, -1, -1, GridValue(std::int64_t{500010116}));
    grid.SetCell(CellSetting::Data, 1, 2, -1, -1, GridValue("1000.000,2000.000,50.000,0.01,0.02,1.5,FIX"));
    grid.SetCell(CellSetting::Data, 2, 2, -1, -1, GridValue(2.5));
    grid.SetCell(CellSetting::Data, 3, 2, -1, -1, GridValue(true));
    grid.SetCell(CellSetting::FontItalic, 2, 0, 2, 3, true);
    grid.SetCell(CellSetting::FontBold, 3, 1, -1, -1, true);
    grid.SetCell(CellSetting::ForeColor, 3, 3, -1, -1, 0x0000ff);
    grid.SetCell(CellSetting::BackColor, 3, 3, -1, -1, 0xffffff);
    grid.SetCell(CellSetting::Checked, 4, 1, -1, -1, 2);
    grid.SetRowData(1, GridValue("GRS80|TM"));
    grid.SetRowData(2, GridValue(std::int64_t{-7}));
    grid.Outline().SetLevel(1, 1);
    grid.Outline().SetIsSubTotal(1, true);
    grid.SetRowKey(1, "KERB#1");
    grid.Outline().SetLevel(2, -3);
    grid.Outline().SetIsCollapsed(1, true);
    grid.SetRowHidden(3, true);
    grid.SetMergeRow(4, true);
    grid.Selection().SetIsSelected(4, true);
    return grid;
}

} // namespace

TEST_F(GridFileTest, SaveAndLoadKeepEveryPropertyAndASecondSaveIsIdentical) {
    const Grid original = EveryProperty();
    original.SaveGrid(Path("a.grd"));
    Grid loaded(1, 1);
    loaded.LoadGrid(Path("a.grd"));
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(loaded.Cell(CellSetting::Data, 0, 0).kind(), GridValue::Kind::Integer);
    loaded.SaveGrid(Path("b.grd"));
    EXPECT_EQ(Read(Path("a.grd")), Read(Path("b.grd")));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension(), ".grd") << "no temporary file is left behind";
}

// A save hands its bytes to the file a block (1 MiB) at a time: a grid of a few
// blocks, with cells that straddle the block ends, saves exactly the bytes that
// GridFileBytes builds whole, and text saves every line whole.
TEST_F(GridFileTest, AGridOfSeveralBlocksSavesTheSameBytesAsOneBuiltWhole) {
    Grid grid(30001, 3, 1, 0);
    for (int r = 1; r < grid.Rows(); ++r) {
        grid.SetTextMatrix(r, 0, "P" + std::to_string(r));
        grid.SetTextMatrix(r, 1, std::string(static_cast<std::size_t>(r % 97), 'x'));
        grid.SetCell(CellSetting::Data, r, 2, -1, -1, GridValue(r * 0.5));
    }
    grid.SaveGrid(Path("big.grd"));
    const std::string saved = Read(Path("big.grd"));
    ASSERT_GT(saved.size(), 2u << 20);
    EXPECT_EQ(saved, GridFileBytes(grid));
    Grid loaded;
    loaded.LoadGrid(Path("big.grd"));
    EXPECT_EQ(loaded, grid);

    grid.SaveGrid(Path("big.csv"), GridFileCommaText);
    const std::string text = Read(Path("big.csv"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), grid.Rows());
    EXPECT_TRUE(text.ends_with("\r\nP30000," + std::string(30000 % 97, 'x') + ",\r\n"))
        << text.substr(text.size() - 40);
}

// A load or save of a large grid tells its caller every few thousand rows (the
// window's turn), in the grid file and in text written; the bytes and the grid
// are those of a load or save without it.
TEST_F(GridFileTest, ALargeGridsLoadAndSaveTellTheirRowsEveryFewThousand) {
    Grid grid(10000, 2, 1, 0);
    for (int r = 1; r < grid.Rows(); ++r) grid.SetTextMatrix(r, 0, "P" + std::to_string(r));
    grid.SaveGrid(Path("plain.grd"));
    const std::vector<std::pair<int, int>> every{{4096, 10000}, {8192, 10000}};
    for (int format : {GridFileNative, GridFileCommaText}) {
        SCOPED_TRACE(format);
        std::vector<std::pair<int, int>> told;
        const auto record = [&told](int done, int rows) { told.emplace_back(done, rows); };
        SaveGridFile(grid, Path("told.grd"), format, record);
        EXPECT_EQ(told, every) << "saved";
        if (format != GridFileNative) continue;
        EXPECT_EQ(Read(Path("told.grd")), Read(Path("plain.grd")));
        told.clear();
        Grid loaded;
        LoadGridFile(loaded, Path("told.grd"), format, record);
        EXPECT_EQ(told, every) << "loaded";
        EXPECT_EQ(loaded, grid);
    }
}

// An empty file is no grid file (it cannot be mapped; it is read, and refused).
TEST_F(GridFileTest, AnEmptyFileIsRefusedAndTheGridKept) {
    Write(Path("empty.grd"), "");
    Grid grid(2, 2);
    grid.SetTextMatrix(1, 1, "kept");
    EXPECT_THROW(grid.LoadGrid(Path("empty.grd")), GridFileError);
    EXPECT_EQ(grid.TextMatrix(1, 1), "kept");
}

TEST_F(GridFileTest, TheLoadingGridKeepsItsOwnSettings) {
    Grid saved(2, 2);
    saved.SetClipSeparators(",;");
    saved.SetSetting(GridSetting::Editable, 1);
    saved.SaveGrid(Path("a.grd"));
    Grid grid(1, 1);
    grid.SetSetting(GridSetting::SelectionMode, SelectionListBox);
    grid.SetFontSize(12.0f);
    grid.LoadGrid(Path("a.grd"));
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.ClipSeparators(), "\t\r") << "rows added later still split at tabs";
    EXPECT_EQ(grid.Setting(GridSetting::Editable), 0);
    EXPECT_EQ(grid.Setting(GridSetting::SelectionMode), SelectionListBox);
    EXPECT_EQ(grid.FontSize(), 12.0f);
}

TEST_F(GridFileTest, TruncatedForeignAndNewerFilesAreRefusedAndTheGridKept) {
    EveryProperty().SaveGrid(Path("a.grd"));
    const std::string bytes = Read(Path("a.grd"));
    Grid grid(2, 2);
    grid.SetTextMatrix(1, 1, "kept");
    const Grid before = grid;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        Write(Path("cut.grd"), bytes.substr(0, size));
        EXPECT_THROW(grid.LoadGrid(Path("cut.grd")), GridFileError) << "cut at " << size;
    }
    EXPECT_EQ(grid, before);

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string newer = bytes;
    newer[14] = 9; // the version follows the 14 bytes of the signature
    const Case cases[] = {
        {"foreign", "5=KERB\r\n4=1\r\n", "not a grid file"},
        {"newer", newer, "grid file version 9 is not one this program reads"},
        {"trailing bytes", bytes + "x", "does not end where it should"},
        {"truncated", bytes.substr(0, bytes.size() / 2), "truncated"},
    };
    for (const Case& c : cases) {
        Write(Path("bad.grd"), c.bytes);
        try {
            grid.LoadGrid(Path("bad.grd"));
            ADD_FAILURE() << c.what << " loaded";
        } catch (const GridFileError& err) {
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
            EXPECT_NE(std::string(err.what()).find("bad.grd"), std::string::npos)
                << "the message names the file";
        }
        EXPECT_EQ(grid, before) << c.what;
    }
    EXPECT_THROW(grid.LoadGrid(Path("missing.grd")), GridFileError);
    fs::create_directory(Path("folder.grd"));
    for (int format : {GridFileNative, GridFileTabText}) {
        try {
            grid.LoadGrid(Path("folder.grd"), format);
            ADD_FAILURE() << "a folder loaded";
        } catch (const GridFileError& err) {
            EXPECT_NE(std::string(err.what()).find("is a folder"), std::string::npos) << err.what();
        }
    }
    EXPECT_EQ(grid, before);
}

TEST_F(GridFileTest, AFailedWriteLeavesTheOldFile) {
    Grid grid(1, 1);
    grid.SetTextMatrix(0, 0, "old");
    grid.SaveGrid(Path("a.grd"));
    const std::string old = Read(Path("a.grd"));
    // A file-size limit makes the write fail even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    grid.SetTextMatrix(0, 0, "new");
    EXPECT_THROW(grid.SaveGrid(Path("a.grd")), GridFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(Read(Path("a.grd")), old);
    for (const auto& e : fs::directory_iterator(Path(""))) EXPECT_EQ(e.path().filename(), "a.grd");
}

TEST_F(GridFileTest, TextLoadsSplitLinesAndCellsAndSavesWithCrLf) {
    struct Case {
        const char* what;
        std::string text;
        int format;
        std::string separators;
        std::vector<std::vector<std::string>> cells;
    };
    const Case cases[] = {
        {"comma, CR LF",
         "1,10.0,20.0\r\n2,11.0\r\n",
         GridFileCommaText,
         "",
         {{"1", "10.0", "20.0"}, {"2", "11.0", ""}}},
        {"tab, lone CR and LF", "a\tb\rc\nd", GridFileTabText, "", {{"a", "b"}, {"c", ""}, {"d", ""}}},
        {"custom ; with CR", "x;y\r\n;z", GridFileCustomText, ";\r", {{"x", "y"}, {"", "z"}}},
        {"empty line kept", "a\r\n\r\nb", GridFileTabText, "", {{"a"}, {""}, {"b"}}},
        {"empty file", "", GridFileCommaText, "", {}},
        // The loader reads 64 KiB blocks: a CR LF split between two of them ends one line.
        {"CR LF across blocks",
         std::string(65535, 'x') + "\r\ny",
         GridFileTabText,
         "",
         {{std::string(65535, 'x')}, {"y"}}},
    };
    for (const Case& c : cases) {
        Write(Path("in.txt"), c.text);
        Grid grid(3, 3, 1);
        if (!c.separators.empty()) grid.SetClipSeparators(c.separators);
        grid.LoadGrid(Path("in.txt"), c.format);
        ASSERT_EQ(grid.Rows(), static_cast<int>(c.cells.size())) << c.what;
        for (int r = 0; r < grid.Rows(); ++r) {
            ASSERT_EQ(grid.Cols(), static_cast<int>(c.cells[r].size())) << c.what;
            for (int col = 0; col < grid.Cols(); ++col)
                EXPECT_EQ(grid.TextMatrix(r, col), c.cells[r][col]) << c.what;
        }
        if (grid.Rows() == 0) continue;
        // Each loaded row has an identity of its own: a node follows its row.
        std::optional<GridNode> last = grid.Outline().GetNode(grid.Rows() - 1);
        ASSERT_TRUE(last) << c.what;
        grid.AddItem("added", 0);
        EXPECT_EQ(last->Row(), grid.Rows() - 1) << c.what;
    }
    Grid grid(2, 2);
    grid.SetTextMatrix(0, 0, "a");
    grid.SetTextMatrix(1, 1, "d");
    grid.SaveGrid(Path("out.csv"), GridFileCommaText);
    EXPECT_EQ(Read(Path("out.csv")), "a,\r\n,d\r\n");
    EXPECT_THROW(grid.SaveGrid(Path("out.x"), 7), std::invalid_argument);
}

namespace {

// The fields of a hand-made grid file of one row and plain columns, each of which a
// damaged file can get wrong.
struct HandMadeFile {
    unsigned rows = 1, cols = 2, fixedRows = 0, fixedCols = 0;
    long level = 1;
    unsigned cellsUsed = 2;
    unsigned propertyCount = 0, propertyColumn = 0;
};

void PutUnsigned(std::string& out, std::uint64_t value) {
    for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    out.push_back(static_cast<char>(value));
}

void PutSigned(std::string& out, std::int64_t value) {
    PutUnsigned(out, (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

// Writes the file byte by byte from the layout the grid file header describes, so
// the bytes do not come from the writer under test.
std::string Bytes(const HandMadeFile& f) {
    std::string out("VarnelGrid\r\n\x1a\n", 14);
    for (unsigned n : {1u, f.rows, f.cols, f.fixedRows, f.fixedCols}) PutUnsigned(out, n);
    for (unsigned c = 0; c < f.cols; ++c)
        out += std::string("\x00\x01\x00\x00\x00", 5); // key, width -1, shown, type 0, list
    for (unsigned r = 0; r < f.rows; ++r) {
        out.push_back('\0'); // flags
        PutSigned(out, f.level);
        out += std::string("\x00\x00", 2); // no key, no row data
        PutUnsigned(out, f.cellsUsed);
        for (unsigned c = 0; c < f.cellsUsed; ++c)
            out += std::string("\x01"
                               "a",
                               2);
        PutUnsigned(out, f.propertyCount);
        for (unsigned p = 0; p < f.propertyCount; ++p) {
            PutUnsigned(out, f.propertyColumn);
            out += std::string("\x00\x00\x00", 3); // no flags, unchecked, no data
        }
    }
    return out + "END!";
}

} // namespace

TEST(GridFileDamage, HandMadeDamagedFilesAreRefusedWithTheGridFileError) {
    HandMadeFile sound;
    sound.propertyCount = 1, sound.propertyColumn = 1;
    const Grid loaded = GridFromBytes(Bytes(sound), "sound.grd"); // the hand-made layout itself reads
    EXPECT_EQ(loaded.TextMatrix(0, 1), "a");

    struct Case {
        const char* what;
        HandMadeFile file;
    };
    auto with = [&](auto change) {
        HandMadeFile f = sound;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"a property column equal to the cells in use", with([](HandMadeFile& f) { f.propertyColumn = 2; })},
        {"more cells than columns", with([](HandMadeFile& f) { f.cellsUsed = 3; })},
        {"more fixed rows than rows", with([](HandMadeFile& f) { f.fixedRows = 2; })},
        {"more fixed columns than columns", with([](HandMadeFile& f) { f.fixedCols = 3; })},
        {"an outline level beyond 16 bits", with([](HandMadeFile& f) { f.level = 40000; })},
        {"more properties than cells", with([](HandMadeFile& f) { f.propertyCount = 3; })},
    };
    for (const Case& c : cases)
        EXPECT_THROW(GridFromBytes(Bytes(c.file), "damaged.grd"), GridFileError) << c.what;
}

// A property set over a range puts one block on the cells that held the same
// before (a colour over a whole grid is one block, not one a cell). The grid,
// its file and every later change read as if each cell had its own: a change
// to one cell, or to a copy of the grid, leaves the cells that shared it alone.
TEST_F(GridFileTest, ARangeOfCellsSharesItsPropertiesAndEachCellStillChangesAlone) {
    Grid ranged = EveryProperty();
    Grid cellByCell = ranged;
    ranged.SetCell(CellSetting::ForeColor, 1, 1, 4, 3, 0);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c) cellByCell.SetCell(CellSetting::ForeColor, r, c, -1, -1, 0);
    EXPECT_EQ(ranged, cellByCell);
    EXPECT_EQ(GridFileBytes(ranged), GridFileBytes(cellByCell));
    ASSERT_NE(ranged.CellPropsAt(1, 3), nullptr);
    EXPECT_EQ(ranged.CellPropsAt(1, 3), ranged.CellPropsAt(4, 3)) << "cells without properties share one";
    EXPECT_NE(ranged.CellPropsAt(1, 2), ranged.CellPropsAt(2, 2)) << "different data, different blocks";

    const Grid copy = ranged;
    for (Grid* grid : {&ranged, &cellByCell}) {
        grid->SetCell(CellSetting::BackColor, 4, 2, -1, -1, 0xff);
        grid->SetCell(CellSetting::Data, 1, 3, -1, -1, GridValue("only here"));
    }
    EXPECT_EQ(ranged, cellByCell);
    EXPECT_EQ(GridFileBytes(ranged), GridFileBytes(cellByCell));
    EXPECT_EQ(ranged.Cell(CellSetting::BackColor, 4, 3).AsInteger(), 0);
    EXPECT_EQ(ranged.Cell(CellSetting::Data, 4, 3).Text(), "");
    EXPECT_EQ(copy.Cell(CellSetting::BackColor, 4, 2).AsInteger(), 0) << "the copy keeps its own";
    EXPECT_EQ(copy.Cell(CellSetting::Data, 1, 3).Text(), "");

    // Loaded, cells that follow one another with the same properties share them again.
    Grid plain(3, 3, 1, 1);
    plain.SetCell(CellSetting::ForeColor, 1, 1, 2, 2, 0);
    plain.SaveGrid(Path("plain.grd"));
    Grid loaded;
    loaded.LoadGrid(Path("plain.grd"));
    EXPECT_EQ(loaded, plain);
    EXPECT_EQ(loaded.CellPropsAt(1, 1), loaded.CellPropsAt(2, 2));
    loaded.SetCell(CellSetting::FontBold, 1, 1, -1, -1, true);
    EXPECT_FALSE(loaded.Cell(CellSetting::FontBold, 2, 2).AsBoolean());
    plain.SetCell(CellSetting::FontBold, 1, 1, -1, -1, true);
    EXPECT_EQ(GridFileBytes(loaded), GridFileBytes(plain));
}
