// The triangulation dump: the lines of point features, strings, closed strings
// and generated corners, what is left out, and when no file is written.
#include <array>
#include <fstream>
#include <sstream>

#include "DrawingFixture.h"
#include "core/VnError.h"
#include "core/WorkThreads.h"
#include "drawing/TriangulationDump.h"
#include "testsupport/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace {

class TriangulationDumpTest : public vn::test::DrawingFixture {
protected:
    TriangulationDumpTest() {
        vn::App().strWorkFolder = folder.root();
        vn::App().ProjectSettings.ModelSettings.iModelMethod = 0;
    }
    std::vector<std::string> Dump() {
        const std::string path = drawing.Dump().BatchTriangulationPreparation();
        std::vector<std::string> lines;
        if (path.empty()) return lines;
        EXPECT_EQ(path, folder.root() + "/SURFACE1.SRT");
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        std::istringstream split(text);
        for (std::string line; std::getline(split, line);) lines.push_back(line.substr(0, line.size() - 1));
        return lines;
    }
    void SetCell(const std::string& id, int col, const std::string& value) {
        grids.gridFeat.SetTextMatrix(FeatRow(id), col, value);
    }
    std::string Row(const std::string& id) { return std::to_string(FeatRow(id)); }
    // A breakline string of the feature WALL through the points.
    void Wall(std::initializer_list<std::array<double, 3>> points) {
        Visualised("WALL", "1", {"/|1||||"});
        int id = 1;
        for (const auto& p : points) Shot(std::to_string(id++), "WALL", p[0], p[1], p[2]);
        Build();
        for (int r = 1; r < grids.gridFeat.Rows(); ++r)
            if (grids.gridFeat.VSFlexgrid().Outline().Level(r) == 3)
                grids.gridFeat.SetTextMatrix(r, FieldOrder.FeatModel, "2");
    }
};

TEST_F(TriangulationDumpTest, PointFeatureLinesCarryTheFeatureNameAndTheirModelState) {
    Visualised("TREE", "0", {"+|2|TREE|1m|0"});
    Shot("1", "TREE", 10, 20, 5);
    Shot("2", "TREE", 11, 21, 6);
    Shot("3", "TREE", 12, 22, 7);
    Build();
    SetCell("1", FieldOrder.FeatModel, "1");
    SetCell("2", FieldOrder.FeatModel, "0");
    SetCell("3", FieldOrder.FeatModel, "2"); // a point feature's breakline counts as modelled
    const std::vector<std::string> lines = Dump();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "VN5 Mass Triangulation Dump");
    EXPECT_EQ(lines[1], "\"TREE\",10.000,20.000,5.000," + Row("1") + ",P,0,0");
    EXPECT_EQ(lines[2], "\"TREE\",11.000,21.000,6.000," + Row("2") + ",P,1,0");
    EXPECT_EQ(lines[3], "\"TREE\",12.000,22.000,7.000," + Row("3") + ",P,0,0");
}

TEST_F(TriangulationDumpTest, ClosedStringRepeatsItsFirstPointAsTheClosingLine) {
    Wall({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}});
    const int string = FeatRow("1") - 1;
    grids.gridFeat.SetTextMatrix(string, FieldOrder.FeatModel2, "1}");
    const std::vector<std::string> lines = Dump();
    ASSERT_EQ(lines.size(), 6u);
    const std::string id = "\"WALL#" + std::to_string(string) + "\"";
    EXPECT_EQ(lines[1], id + ",0.000,0.000,1.000," + Row("1") + ",S,0,1");
    EXPECT_EQ(lines[5], id + ",0.000,0.000,1.000," + std::to_string(string + 100002) + ",S,0,1");
}

// Every shot with a place is dumped, so that the model knows it by its number
// whatever becomes of it: a deleted one not modelled, one without a level at
// the model's level for none (-10000), which keeps it out of the triangles.
TEST_F(TriangulationDumpTest, DeletedAndLevellessPointsAreDumpedOutOfTheModel) {
    Wall({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}});
    GridRows::SetItalic(grids.gridRAW, 2, true); // point 2 deleted
    grids.gridRAW.SetTextMatrix(3, grids.gridRAW.Columns().Index("373839"), "10.000,10.000,");
    grids.gridFeat.SetTextMatrix(FeatRow("4"), FieldOrder.FeatModel, "0");
    const std::vector<std::string> lines = Dump();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[1].ends_with(",0.000,0.000,1.000," + Row("1") + ",S,0,1")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",10.000,0.000,2.000," + Row("2") + ",S,1,1")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(",10.000,10.000,-10000.000," + Row("3") + ",S,0,1")) << lines[3];
    EXPECT_TRUE(lines[4].ends_with("," + Row("4") + ",S,1,0")) << lines[4];
    // Beside the dump, each shot written is found by its raw row under its number.
    const ModelPointNumbers numbers = ModelPointNumbers::Read(folder.root() + "/SURFACE1.TRI");
    ASSERT_TRUE(numbers.Kept());
    const vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    for (const char* point : {"1", "2", "3", "4"})
        EXPECT_EQ(numbers.NumberOf(feat, FeatRow(point)), FeatRow(point));
}

// A shot goes into the dump at its level only with one: none written, or the
// survey's mark -999 in any spelling, dumps it at the model's level for none
// (-10000), which keeps it out of the triangles; any other level, however low,
// is a level.
TEST_F(TriangulationDumpTest, OnlyShotsWithALevelAreDumpedAtIt) {
    Visualised("TREE", "0", {"+|2|TREE|1m|0"});
    const struct {
        const char* id;
        const char* xyz;
        const char* dumped;
    } cases[] = {
        {"1", "10.000,20.000,-999.000", "10.000,20.000,-10000.000"},
        {"2", "11.000,20.000,-999", "11.000,20.000,-10000.000"},
        {"3", "12.000,20.000,", "12.000,20.000,-10000.000"},
        {"4", "13.000,20.000", "13.000,20.000,-10000.000"},
        {"5", "14.000,20.000,-998.000", "14.000,20.000,-998.000"},
        {"6", "15.000,20.000,0.000", "15.000,20.000,0.000"},
        {"7", "16.000,20.000,-99.500", "16.000,20.000,-99.500"},
        {"8", "17.000,20.000,42.100", "17.000,20.000,42.100"},
    };
    for (const auto& c : cases) Raw("", {{"5", c.id}, {"4", "TREE"}, {"373839", c.xyz}});
    Build();
    for (const auto& c : cases) SetCell(c.id, FieldOrder.FeatModel, "1");
    const std::vector<std::string> lines = Dump();
    ASSERT_EQ(lines.size(), std::size(cases) + 1) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i + 1].rfind("\"TREE\"," + std::string(cases[i].dumped) + ",", 0), 0u)
            << lines[i + 1];
}

// A survey large enough to be walked in many pieces (strings longer than a
// piece, a gap carrying a walk into the next string, a closed string, a
// generation method asking for extra points, deleted shots): the dump and the
// numbers beside it are the same byte for byte whatever the threads that walk it.
TEST_F(TriangulationDumpTest, TheDumpIsTheSameWhateverTheThreadsThatWalkIt) {
    Visualised("WALL", "1", {"/|1||||"});
    Visualised("TREE", "0", {"+|2|TREE|1m|0"});
    constexpr int kShots = 60000;
    for (int i = 0; i < kShots; ++i) {
        const std::string code = i % 7 == 3 ? "TREE" : "WALL" + std::to_string(1 + i / 15000);
        Shot(std::to_string(i + 1), code, i * 0.5, (i % 100) * 0.3, 10 + i % 13);
    }
    Build();
    for (int raw = 5; raw < kShots; raw += 997) GridRows::SetItalic(grids.gridRAW, raw, true);
    std::vector<int> strings;
    for (int r = 1; r < grids.gridFeat.Rows(); ++r)
        if (grids.gridFeat.VSFlexgrid().Outline().Level(r) == 2) strings.push_back(r);
    ASSERT_GE(strings.size(), 4u) << "four WALL strings and the trees";
    grids.gridFeat.SetTextMatrix(strings[0] + 20000 / 2, FieldOrder.FeatMethod, "7");
    grids.gridFeat.SetTextMatrix(strings[1] - 1, FieldOrder.FeatCurve, "2"); // string 1 carries on into 2
    grids.gridFeat.SetTextMatrix(strings[2], FieldOrder.FeatModel2, "1}");
    auto dumped = [&](std::size_t threads) {
        vn::ScopedWorkThreads scoped(threads);
        const std::vector<std::string> lines = Dump();
        std::ifstream numbers(folder.root() + "/SURFACE1.PTN", std::ios::binary);
        std::stringstream text;
        text << numbers.rdbuf();
        return std::make_pair(lines, text.str());
    };
    const auto alone = dumped(1);
    EXPECT_GT(alone.first.size(), std::size_t(kShots * 9 / 10));
    const auto shared = dumped(4);
    EXPECT_TRUE(shared.first == alone.first) << "the dump differs with four threads";
    EXPECT_TRUE(shared.second == alone.second) << "the numbers differ with four threads";
}

TEST_F(TriangulationDumpTest, OnScreenModelTakesOnlyThePointsNearTheView) {
    Wall({{0, 0, 1}, {10, 0, 2}, {5000, 5000, 3}});
    cad.Control().Views().SetScreenExtents(-10, -10, 20, 20); // widened by 15 on every side
    vn::App().ProjectSettings.ModelSettings.iModelMethod = 1;
    const std::vector<std::string> lines = Dump();
    vn::App().ProjectSettings.ModelSettings.iModelMethod = 0;
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(TriangulationDumpTest, TwoRowsBelowTheHeaderWriteNoFile) {
    Visualised("TREE", "0", {"+|2|TREE|1m|0"});
    Shot("1", "TREE", 10, 20, 5);
    Build();
    grids.gridFeat.VSFlexgrid().SetRows(3); // the feature and its string, no point
    EXPECT_EQ(drawing.Dump().BatchTriangulationPreparation(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/SURFACE1.SRT"));
}

// A full disk: the surface is not built from part of the survey. The dump
// is refused with the file and the reason, and the earlier dump stays whole.
TEST_F(TriangulationDumpTest, AFullDiskRefusesTheDumpAndKeepsTheEarlierOne) {
    Visualised("TREE", "0", {"+|2|TREE|1m|0"});
    for (int i = 1; i <= 20; ++i) Shot(std::to_string(i), "TREE", 10 + i, 20, 5);
    Build();
    const std::string path = folder.root() + "/SURFACE1.SRT";
    { std::ofstream(path, std::ios::binary) << "earlier"; }
    try {
        vn::test::FileSizeLimit full(256); // the dump is some 800 bytes
        drawing.Dump().BatchTriangulationPreparation();
        ADD_FAILURE() << "a short dump was reported as written";
    } catch (const vn::CommandRefused& refused) {
        EXPECT_EQ(refused.description(), "Cannot write " + path + ": " + vn::test::FileTooLargeText());
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    EXPECT_EQ(Dump().size(), 21u) << "with room the whole survey is written";
}

TEST(TriangulationDump, ExtraPointModeOfEachGenerationMethod) {
    const std::pair<const char*, int> cases[] = {{"7", 2}, {"8", 1}, {"17", 3}, {"0", 0}, {"13", 0}, {"", 0}};
    for (const auto& [method, mode] : cases) EXPECT_EQ(drawing::isaMultiPointString(method), mode) << method;
}

} // namespace
