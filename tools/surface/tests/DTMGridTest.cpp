// The DTM grid window's linked boxes, the grid it lays over the extents and
// the levels it samples, checked node by node against the control's point query.
#include "SurfaceFixture.h"
#include "tools/surface/ModelTriangles.h"
#include "tools/surface/SurfaceCommands.h"
#include "tools/surface/frmDTMgrid.h"

#include "core/VnError.h"
#include "tessel/Tessel.h"
#include "testsupport/FileSizeLimit.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace vn::surface::test {
namespace {

struct Boxes {
    std::string interval, points, total;
};

TEST(DTMGridBoxes, EachBoxBringsTheOthersInLine) {
    struct Case {
        const char* extents;
        int mode;
        Boxes given, expected;
    };
    const Case cases[] = {
        {"0,0,200,100", 1, {"10x10", "", ""}, {"10x10", "20x10", "200"}},
        {"0,0,200,100", 3, {"", "", "100"}, {"10x20", "20x5", "100"}},
        {"0,0,100,100", 3, {"", "", "50"}, {"14x14", "7x7", "49"}},
        {"0,0,200,100", 1, {"5", "", ""}, {"5x5", "40x20", "800"}},
        {"0,0,200,100", 1, {"0", "", ""}, {"10x10", "20x10", "200"}},
        {"0,0,200,100", 3, {"", "", "0"}, {"10x20", "20x5", "100"}},
        {"0,0,200,100", 2, {"", "8X4", ""}, {"25x25", "8X4", "32"}},
        // Text that is not a number stays as typed (Go refuses it naming it);
        // the other boxes keep what they held.
        {"0,0,200,100", 1, {"abc", "", ""}, {"abc", "", ""}},
        {"0,0,200,100", 1, {"NaN", "", ""}, {"NaN", "", ""}},
        {"0,0,200,100", 3, {"", "", "1,5"}, {"10x10", "", "1,5"}},
        // Two parts, one of them no size: the other boxes keep what they held.
        {"0,0,200,100", 1, {"5x0", "", ""}, {"5x0", "", ""}},
        {"0,0,200,100", 1, {"0x5", "", ""}, {"0x5", "", ""}},
        {"0,0,200,100", 2, {"", "8x0", ""}, {"10x10", "8x0", ""}},
        {"0,0,200,100", 2, {"", "-8x4", ""}, {"10x10", "-8x4", ""}},
    };
    for (const Case& c : cases) {
        frmDTMgrid grid;
        grid.Load(c.extents, "/projects/Site.VN5");
        grid.txtInterval = c.given.interval.empty() ? grid.txtInterval : c.given.interval;
        grid.txtNumPoints = c.given.points;
        grid.txtTotPoints = c.given.total;
        grid.Recalc(c.mode);
        EXPECT_EQ(grid.txtInterval, c.expected.interval) << c.extents << " mode " << c.mode;
        EXPECT_EQ(grid.txtNumPoints, c.expected.points) << c.extents << " mode " << c.mode;
        EXPECT_EQ(grid.txtTotPoints, c.expected.total) << c.extents << " mode " << c.mode;
    }
}

TEST(DTMGridBoxes, OpeningShowsTheShapeAndProposesAUniqueFile) {
    vn::test::TempFolder folder;
    std::ofstream(folder / "Site-grid.XYZ") << "old";
    frmDTMgrid grid;
    grid.Load("0,0,200,100", folder / "Site.VN5");
    EXPECT_EQ(grid.lblShape, "200m x 100m");
    EXPECT_EQ(grid.txtFileSaveAs, folder / "Site-grid(1).XYZ");
    EXPECT_EQ(grid.txtNumPoints, "20x10");
    EXPECT_EQ(grid.txtTotPoints, "200");
}

// A flat level of 5 everywhere except the node (30, 10), which lies off the model.
std::vector<double> FlatWithAHole(double x0, double y0, double dx, double dy, int nx, int ny) {
    std::vector<double> z;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) z.push_back(x0 + i * dx == 30 && y0 + j * dy == 10 ? kNoLevel : 5.0);
    return z;
}

TEST(DTMGridFile, NodesStartAboveTheCornerAndSkippedNodesTakeNoNumber) {
    vn::test::TempFolder folder;
    frmDTMgrid grid;
    grid.Load("0,0,100,20", folder / "Site.VN5");
    grid.txtInterval = "10x10";
    std::vector<std::string> captions;
    const int written =
        grid.Generate(0, 0, 100, 20, FlatWithAHole, [&](const std::string& c) { captions.push_back(c); });
    // Columns 10..90 (100 is not below 100), one row at 10; (30, 10) skipped.
    EXPECT_EQ(written, 8);
    std::ifstream in(grid.txtFileSaveAs, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 62), "1,10.000,10.000,5.000,SP\r\n2,20.000,10.000,5.000,SP\r\n3,40.000,1");
    EXPECT_NE(text.find("8,90.000,10.000,5.000,SP\r\n"), std::string::npos) << text;
    EXPECT_EQ(captions.back(), "8/" + grid.txtTotPoints + " Exported");
    EXPECT_EQ(grid.btnGoCaption, "&Go");
    EXPECT_EQ(frmDTMgrid::DoneQuestion(0), "0 exported - Open Grid File in new Varnel instance?");
}

// Without a surface model no node has a level: nothing is exported and the
// command is refused saying so. An earlier grid file stays; where there was
// none no file is written (no empty file stands for the refusal).
TEST(DTMGridFile, NoSurfaceModelExportsNothingAndKeepsAnEarlierFile) {
    vn::test::TempFolder folder;
    const auto noModel = [](double, double, double, double, int nx, int ny) {
        return std::vector<double>(static_cast<size_t>(nx) * static_cast<size_t>(ny), kNoLevel);
    };
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an earlier file" : "no earlier file");
        frmDTMgrid grid;
        grid.Load("0,0,100,20", folder / "Site.VN5");
        grid.txtInterval = "10x10";
        if (earlier) std::ofstream(grid.txtFileSaveAs, std::ios::binary) << "1,10.000,10.000,5.000,SP\r\n";
        try {
            grid.Generate(0, 0, 100, 20, noModel);
            ADD_FAILURE() << "an empty grid was reported as exported";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_NE(refused.description().find("nothing was exported; " + grid.txtFileSaveAs +
                                                 (earlier ? " was kept as it was" : " was not written")),
                      std::string::npos)
                << refused.description();
        }
        std::ifstream in(grid.txtFileSaveAs, std::ios::binary);
        ASSERT_EQ(in.good(), earlier) << "no empty grid file stands for nothing exported";
        if (earlier)
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1,10.000,10.000,5.000,SP\r\n");
        EXPECT_EQ(grid.btnGoCaption, "&Go");
    }
}

// An interval the grid cannot be laid with is the user's mistake: the command
// is refused (no program-error box) naming the interval, and nothing is written.
TEST(DTMGridFile, AnIntervalThatCannotMakeAGridIsRefusedAndWritesNothing) {
    vn::test::TempFolder folder;
    for (const char* interval : {"10x0", "-5x5", "abc", "0.001x0.001", "2,5x2,5", "2.5x2,5", "10mx10"}) {
        frmDTMgrid grid;
        grid.Load("0,0,100,100", folder / "Site.VN5");
        grid.txtInterval = interval;
        try {
            grid.Generate(0, 0, 100, 100, FlatWithAHole);
            ADD_FAILURE() << interval << " was taken";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_NE(refused.description().find(std::string("Specify Interval: \"") + interval + "\""),
                      std::string::npos)
                << refused.description();
        }
        EXPECT_FALSE(std::filesystem::exists(grid.txtFileSaveAs)) << interval;
    }
}

// A full disk: the grid file of the last run stays whole, the command is
// refused (no program-error box) and the message names the file and the reason.
TEST(DTMGridFile, AFullDiskKeepsTheEarlierFileAndNamesTheReason) {
    vn::test::TempFolder folder;
    frmDTMgrid grid;
    grid.Load("0,0,100,100", folder / "Site.VN5");
    grid.txtInterval = "1x1";
    { std::ofstream(grid.txtFileSaveAs, std::ios::binary) << "1,10.000,10.000,5.000,SP\r\n"; }
    try {
        vn::test::FileSizeLimit full(4096); // the grid is some 250 kB
        grid.Generate(0, 0, 100, 100, FlatWithAHole);
        ADD_FAILURE() << "a short write was reported as done";
    } catch (const vn::CommandRefused& refused) {
        EXPECT_EQ(refused.description(),
                  "Cannot write " + grid.txtFileSaveAs + ": " + vn::test::FileTooLargeText());
    }
    std::ifstream in(grid.txtFileSaveAs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1,10.000,10.000,5.000,SP\r\n");
    EXPECT_EQ(grid.btnGoCaption, "&Go");
}

using DTMGridLevels = SurfaceTest;

// The one-pass sampler answers what the control's point query answers, a
// hidden triangle included, at every node of a grid that does not fall on the
// model's vertices.
TEST_F(DTMGridLevels, TheSampledLevelsAreTheControlsLevels) {
    Triangulate(GridPoints(9, 7, 10.0, [](double x, double y) { return 20 + 0.003 * x * x - 0.01 * x * y; }));
    ASSERT_EQ(control->SelectTriangle(App().strSurfaceFile, 1, "33.000,21.000"), 1);
    ASSERT_EQ(control->SetTriangleProperty(App().strSurfaceFile, 1, -1, ""), 1);
    const double x0 = -3.3, y0 = -2.7, dx = 3.7, dy = 2.9;
    const int nx = 26, ny = 25;
    const std::vector<double> levels = ModelLevelGrid(App().strSurfaceFile, x0, y0, dx, dy, nx, ny);
    int onModel = 0, hidden = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double x = std::round((x0 + i * dx) * 1000) / 1000,
                         y = std::round((y0 + j * dy) * 1000) / 1000;
            const double expected = tools->CalcModelZ(x, y);
            const double got = levels[static_cast<size_t>(j * nx + i)];
            if (expected == kNoLevel) {
                EXPECT_EQ(got, kNoLevel) << x << "," << y;
                hidden += x > 0 && x < 80 && y > 0 && y < 60;
            } else {
                EXPECT_NEAR(got, expected, 0.0015) << x << "," << y; // the query answers three decimals
                ++onModel;
            }
        }
    EXPECT_GT(onModel, 400);
    EXPECT_GT(hidden, 0) << "the hidden triangle holds nodes";
}

// The typed figures of "dtmgrid" (interval=AxB, points=AxB, total=N) are taken
// only when every part is a number above 0: a pair with one bad part is
// refused naming it, and no grid is written, never one at the interval the
// window held before.
TEST_F(DTMGridLevels, TypedFiguresWithABadPartAreRefusedAndWriteNothing) {
    Triangulate(GridPoints(5, 5, 10.0, [](double, double) { return 20.0; }));
    AddPolyline({{0, 0, 20}, {40, 40, 20}}, false); // the drawing's extents, the grid's
    const std::string out = Work("typed.xyz");
    const struct {
        const char* words;
        const char* told; // "" when the grid is written
    } cases[] = {
        {"interval=5x0", "the interval \"5x0\" is not one or two numbers (AxB) greater than 0"},
        {"interval=0x5", "the interval \"0x5\" is not one or two numbers (AxB) greater than 0"},
        {"points=8x0", "the points \"8x0\" is not one or two numbers (AxB) greater than 0"},
        {"points=8x-4", "the points \"8x-4\" is not one or two numbers (AxB) greater than 0"},
        {"total=0", "the total \"0\" is not a number greater than 0"},
        {"interval=5x10", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        std::filesystem::remove(out);
        frmDTMgrid grid;
        grid.Load(cad.Control().Views().GetExtentsString(), Work("Site.VN5"));
        try {
            EXPECT_GT(RunGridWords(grid, std::string(c.words) + " file=" + out, *tools), 0);
            EXPECT_EQ(std::string(c.told), "") << "taken";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_EQ(refused.description(), "dtmgrid: " + std::string(c.told) + "; nothing was written");
        }
        EXPECT_EQ(std::filesystem::exists(out), *c.told == '\0');
    }
}

} // namespace
} // namespace vn::surface::test
