// The interactive drawing commands run headless end to end: the picks come
// from --picks, the typed texts and the chosen picture from --answers, and the
// saved project's drawing is read back.
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using cadengine::As;
using cadengine::Point3;

// The drawing of the project the script saved as Job.VN5.
void ReadSavedDrawing(const vn::test::TempAppFolder& folder, cadengine::Document& doc) {
    vn::test::TempFolder members;
    VN5::RestoreFolder(folder.root() + "/Job.VN5", members.path().string());
    cadengine::OpenDrawing(doc, (members.path() / "DRAWING.VDF").string());
}

template <class T> std::vector<const T*> All(const cadengine::Document& doc) {
    std::vector<const T*> found;
    for (const auto& e : doc.Model().entities)
        if (auto* x = As<T>(e.get())) found.push_back(x);
    return found;
}

class CadHeadlessTest : public testing::Test {
protected:
    void SetUp() override {
        QImage picture(1000, 500, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.root() + "/wide.png")));
    }
    // The scenario run; its status is expected to be `status` (1: a command failed).
    vn::test::ProgramRun Run(const std::string& scenario, int status = 0) {
        vn::test::ProgramRun run = vn::test::RunScenario(folder, scenario);
        EXPECT_EQ(run.status, status) << run.output << run.errors;
        return run;
    }
    vn::test::TempAppFolder folder;
};

TEST_F(CadHeadlessTest, TextTextBlockImageCircleRectangleArcAndPolygonFromPicks) {
    const vn::test::ProgramRun run = Run("cad/drawing");
    for (const char* line : {"200.000,200.000,0.000 to 210.000,205.000,0.000",
                             "1.000,1.000,0.000 to 2.000,2.000,0.000", "poly start", "poly fin"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);

    const auto texts = All<cadengine::TextEntity>(doc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Hello");
    EXPECT_EQ(texts[0]->insertion, (Point3{10, 10, 0}));
    EXPECT_NEAR(texts[0]->rotation, 0.0, 1e-12);

    const auto inserts = All<cadengine::InsertEntity>(doc);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]->insertion, (Point3{50, 50, 0}));
    const cadengine::Block* block = doc.FindBlock(inserts[0]->blockName);
    ASSERT_NE(block, nullptr);
    double bottom = 0;
    int lines = 0;
    for (const auto& e : block->entities) {
        if (auto* frame = As<cadengine::PolylineEntity>(e.get()))
            for (const auto& v : frame->vertices) bottom = std::min(bottom, v.point.y);
        lines += As<cadengine::TextEntity>(e.get()) != nullptr;
    }
    EXPECT_EQ(lines, 3);
    EXPECT_NEAR(bottom, -4.6, 1e-9);

    const auto images = All<cadengine::ImageEntity>(doc);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0]->width, 10.0, 1e-9); // 1000 pixels first shown 10 units wide
    EXPECT_EQ(images[0]->pixelWidth, 1000);
    EXPECT_EQ(images[0]->layer, "CAD");

    const auto circles = All<cadengine::CircleEntity>(doc);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->radius, 5.0, 1e-9);
    EXPECT_NEAR(circles[0]->centre.x, 5.0, 1e-9);

    const auto arcs = All<cadengine::ArcEntity>(doc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->centre.y, -49.875, 1e-9);
    EXPECT_LT(arcs[0]->Sweep(), 0.5); // the short arc over the chord

    const auto polylines = All<cadengine::PolylineEntity>(doc);
    ASSERT_EQ(polylines.size(), 2u); // the rectangle and the polygon
    EXPECT_EQ(polylines[0]->vertices.size(), 4u);
    EXPECT_TRUE(polylines[0]->IsClosed());
    EXPECT_EQ(polylines[1]->vertices.size(), 3u);
    EXPECT_TRUE(polylines[1]->IsClosed());
}

// Pictures of one name from two folders never replace each other in the
// project: the second is copied in as "photo (2).png" and its image shows it.
TEST_F(CadHeadlessTest, PicturesOfOneNameKeepTheirOwnFiles) {
    for (const auto& [name, width] : {std::pair<const char*, int>{"a", 1000}, {"b", 200}}) {
        std::filesystem::create_directories(folder.root() + "/" + name);
        QImage picture(width, 100, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.root() + "/" + name + "/photo.png")));
    }
    Run("cad/images");
    vn::test::TempFolder members;
    VN5::RestoreFolder(folder.root() + "/Job.VN5", members.path().string());
    cadengine::Document doc;
    cadengine::OpenDrawing(doc, (members.path() / "DRAWING.VDF").string());
    const auto images = All<cadengine::ImageEntity>(doc);
    const std::pair<std::string, int> expected[] = {
        {"photo.png", 1000}, {"photo (2).png", 200}, {"photo.png", 1000}};
    ASSERT_EQ(images.size(), std::size(expected));
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string file = Qivutils::GetFileName(images[i]->fileName);
        EXPECT_EQ(file, expected[i].first) << i;
        EXPECT_EQ(images[i]->pixelWidth, expected[i].second) << i;
        EXPECT_EQ(QImage(QString::fromStdString((members.path() / file).string())).width(),
                  expected[i].second)
            << file << " in the project";
    }
}

// A polyline cancelled after one point draws nothing, and the command fails saying so.
TEST_F(CadHeadlessTest, PolylineCancelledAfterOnePointCreatesNothing) {
    const vn::test::ProgramRun run = Run("cad/poly-cancelled", 1);
    EXPECT_NE(run.output.find("poly start\nCoord:5.000,5.000,0.000\npoly fin"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("poly failed: Fewer than two polyline points were picked; nothing was drawn"),
              std::string::npos)
        << run.output;
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    EXPECT_TRUE(All<cadengine::PolylineEntity>(doc).empty());
}

// Two rectangles, then construction points where the square's bottom (its
// closing side) meets the other's west side, and 5 (the typed answer) beyond
// the lower end of the square's east side.
TEST_F(CadHeadlessTest, RectanglesAndConstructionPointsFromPicks) {
    const vn::test::ProgramRun run = Run("cad/construction");
    for (const char* line :
         {"Construction point 20.000,0.000,0.000", "Construction point 10.000,-5.000,0.000"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    const auto rectangles = All<cadengine::PolylineEntity>(doc);
    ASSERT_EQ(rectangles.size(), 2u);
    for (const auto* rectangle : rectangles) EXPECT_TRUE(rectangle->IsClosed());
    EXPECT_NEAR(rectangles[1]->vertices[2].point.x, 23, 1e-9) << "as wide as the offset pick";
    const auto points = All<cadengine::PointEntity>(doc);
    ASSERT_EQ(points.size(), 2u);
    for (const auto* point : points) EXPECT_EQ(point->layer, "$CONSTRUCTION");
}

// Each command is one step of undo: every one after the text is undone by
// the "undo" that follows it; the last comes back whole with "redo".
TEST_F(CadHeadlessTest, EachDrawingCommandIsOneUndoStep) {
    Run("cad/undo");
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    ASSERT_EQ(doc.Model().entities.Count(), 2u);
    EXPECT_EQ(All<cadengine::TextEntity>(doc).size(), 1u);
    const auto polygons = All<cadengine::PolylineEntity>(doc);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->vertices.size(), 3u);
}

// A dimension, a viewport (model space warns and goes on) and a two-point
// symbol: placed at the mid-point, turned along the line, scaled by its length.
TEST_F(CadHeadlessTest, DimensionViewportAndTwoPointSymbol) {
    cadengine::Document symbol;
    auto ring = symbol.NewEntity<cadengine::CircleEntity>();
    ring->radius = 0.5;
    symbol.Add(std::move(ring));
    cadengine::SaveDrawing(symbol, folder.root() + "/tree.VDF");
    const vn::test::ProgramRun run = Run("cad/symbols");
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);

    const auto dimensions = All<cadengine::DimensionEntity>(doc);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_NEAR(dimensions[0]->Measurement(), 10.0, 1e-9);
    const auto viewports = All<cadengine::ViewportEntity>(doc);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0]->centre, (Point3{50, 25, 0}));
    EXPECT_DOUBLE_EQ(viewports[0]->width, 100);
    const auto inserts = All<cadengine::InsertEntity>(doc);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]->blockName, "tree");
    EXPECT_NEAR(inserts[0]->insertion.x, 5, 1e-9);
    EXPECT_NEAR(inserts[0]->xScale, 10, 1e-9);
    EXPECT_NEAR(inserts[0]->rotation, -cadengine::kPi / 2, 1e-9); // a bearing of 90 degrees, clockwise
}

} // namespace

namespace {

// The windows' commands headless: "layers" lists the layer window's rows,
// "print" writes the drawing as a PDF beside the data (no printer), and
// "viewover" and "printersetup" run without a screen.
TEST_F(CadHeadlessTest, LayersPrintAndOverviewRunHeadless) {
    const vn::test::ProgramRun run = Run("cad/panes");
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n0 on"), std::string::npos) << run.output;
    const std::string pdf = folder.dataRoot() + "/Model.pdf";
    EXPECT_NE(run.output.find("Written: " + pdf), std::string::npos) << run.output;
    EXPECT_EQ(vn::test::TempAppFolder::read(pdf).substr(0, 4), "%PDF");
}

} // namespace

TEST(CadHeadlessEdits, CrossingLinesAreMarkedExportedAndSplitIntoTiles) {
    vn::test::TempAppFolder folder;
    { // an X and a line across a tile edge at x = 500
        cadengine::Document drawing;
        for (auto [a, b] : {std::pair<Point3, Point3>{{0, 0, 0}, {10, 10, 0}},
                            {{0, 10, 0}, {10, 0, 0}},
                            {{400, 600, 0}, {700, 600, 0}}}) {
            auto line = std::make_unique<cadengine::LineEntity>();
            line->start = a, line->end = b;
            drawing.Add(std::move(line));
        }
        cadengine::SaveDrawing(drawing, folder.root() + "/cross.dxf");
    }
    std::filesystem::create_directories(folder.root() + "/tiles"); // no writer makes a folder
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "cad/edits");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string log = vn::test::TempAppFolder::read(folder.appFolder() + "/VN51.LOG");
    EXPECT_NE(log.find("1 Intersects Found"), std::string::npos) << log;

    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    const auto points = All<cadengine::PointEntity>(doc);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->layer, "INTERSECT");
    EXPECT_NEAR(points[0]->position.x, 5, 1e-9);
    EXPECT_NEAR(points[0]->position.y, 5, 1e-9);
    ASSERT_EQ(All<cadengine::CircleEntity>(doc).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/Job.XYZ"));

    // The X, its point and circle lie in the tile at 0,0; the long line is
    // broken at 500,600 into the tiles at 0,500 and 500,500.
    const std::pair<const char*, size_t> tiles[] = {
        {"site00.dxf", 4}, {"site0500.dxf", 1}, {"site500500.dxf", 1}};
    for (const auto& [name, count] : tiles) {
        cadengine::Document tile;
        cadengine::OpenDrawing(tile, folder.root() + "/tiles/" + name);
        EXPECT_EQ(tile.Model().entities.Count(), count) << name;
    }
}

// A tile size that would lay more tiles over the drawing than a split may look
// through is refused before anything changes, saying how many: no tile is
// written and the drawing keeps every entity; within the run's processor-time
// and memory bounds, which 0.01 (60 MB/s, nothing written) or 1e-300 (a step
// that never advances) would pass.
TEST(CadHeadlessEdits, ATileSizeSmallAgainstTheDrawingIsRefusedSayingHowManyTiles) {
    vn::test::TempAppFolder folder;
    {
        cadengine::Document drawing;
        for (auto [a, b] :
             {std::pair<Point3, Point3>{{0, 0, 0}, {700, 600, 0}}, {{0, 600, 0}, {700, 0, 0}}}) {
            auto line = std::make_unique<cadengine::LineEntity>();
            line->start = a, line->end = b;
            drawing.Add(std::move(line));
        }
        cadengine::SaveDrawing(drawing, folder.root() + "/cross.dxf");
    }
    std::filesystem::create_directories(folder.root() + "/tiles");
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "cad/split-fine", "", vn::test::BoundedLauncher());
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told :
         {"splitdwg tiles/site,0.01 failed: splitdwg: a tile size of 0.01 over the drawing's extent (700.000 "
          "by "
          "600.000) would make 4,200,130,001 tiles, more than the 100,000 allowed; nothing was written",
          "splitdwg tiles/site,1e-300 failed: splitdwg: a tile size of 1E-300 over the drawing's extent "
          "(700.000 "
          "by 600.000) would make no end of tiles, more than the 100,000 allowed; nothing was written"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.root() + "/tiles"));
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    EXPECT_EQ(All<cadengine::LineEntity>(doc).size(), 2u);
}

// "writesel" writes the block the carve names "<title>CARVE" and erases the
// selection only then; one that finds no block, or a "write" of a missing
// block, writes nothing, keeps the selection and fails the run.
TEST(CadHeadlessEdits, WriteselErasesTheSelectionOnlyOnceItsBlockIsWritten) {
    vn::test::TempAppFolder folder;
    { // a line and an insert of the block "PartCARVE" (one line) in the model
        cadengine::Document drawing;
        cadengine::Block& block = drawing.Tables().AddBlock("PartCARVE", {0, 0, 0});
        auto part = std::make_unique<cadengine::LineEntity>();
        part->end = {3, 4, 0};
        drawing.Add(std::move(part), &block.entities);
        auto line = std::make_unique<cadengine::LineEntity>();
        line->end = {10, 0, 0};
        drawing.Add(std::move(line));
        auto insert = std::make_unique<cadengine::InsertEntity>();
        insert->blockName = "PartCARVE";
        insert->insertion = {20, 20, 0};
        drawing.Add(std::move(insert));
        cadengine::SaveDrawing(drawing, folder.root() + "/carve.dxf");
    }
    std::filesystem::create_directories(folder.root() + "/parts");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "cad/writesel");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told :
         {"writesel Nothing.vdf failed: Nothing was written to Nothing.vdf: the drawing has "
          "no block \"NothingCARVE\"",
          "write Missing.vdf failed: Nothing was written to Missing.vdf: the drawing has no "
          "block \"Missing\"",
          "writesel nofolder/Part.vdf failed: ",
          "splitdwg nofolder/site,500 failed: Cannot write nofolder/site*.dxf: the folder does not exist"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/Nothing.vdf"));
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/Missing.vdf"));
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/nofolder")) << "no writer makes a folder";
    EXPECT_NE(run.errors.find("the folder does not exist"), std::string::npos) << run.errors;
    cadengine::Document part;
    cadengine::OpenDrawing(part, folder.root() + "/parts/Part.vdf");
    EXPECT_EQ(part.Model().entities.Count(), 1u) << "the block's line";
    const std::pair<const char*, size_t> projects[] = {
        {"Kept.VN5", 2},  // the failed commands erased nothing
        {"After.VN5", 0}, // the selection erased once written
    };
    for (const auto& [name, count] : projects) {
        vn::test::TempFolder members;
        VN5::RestoreFolder(folder.root() + "/" + name, members.path().string());
        cadengine::Document doc;
        cadengine::OpenDrawing(doc, (members.path() / "DRAWING.VDF").string());
        EXPECT_EQ(doc.Model().entities.Count(), count) << name;
    }
}

// A title block placed headless: the sheet from the title-block folder (the
// first archive, the window's default layout name "Varnel"), its variables
// filled, its outline in the model and a plot grid inside it.
TEST_F(CadHeadlessTest, TitleBlockSheetWithPlotGrid) {
    cadengine::Document sheet;
    auto viewport = std::make_unique<cadengine::ViewportEntity>();
    viewport->centre = {200, 160, 0}, viewport->width = 380, viewport->height = 260;
    sheet.Add(std::move(viewport));
    auto text = std::make_unique<cadengine::TextEntity>();
    text->text = "SCALE $scale$ SHEET $i$ OF $n$", text->height = 5;
    sheet.Add(std::move(text));
    vn::test::TempFolder members;
    cadengine::SaveDrawing(sheet, (members.path() / "DRAWING.VDF").string());
    std::filesystem::create_directories(folder.dataRoot() + "/TitleBlocks");
    VN5::ArchiveFolder(folder.dataRoot() + "/TitleBlocks/A3.VN5", members.path().string());

    Run("cad/titleblock");
    cadengine::Document doc;
    ReadSavedDrawing(folder, doc);
    const cadengine::Layout* layout = doc.Tables().Layouts().Find("Varnel");
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> texts;
    for (const auto& e : layout->entities)
        if (auto* t = As<cadengine::TextEntity>(e.get())) texts.push_back(t->text);
    EXPECT_EQ(texts, std::vector<std::string>{"SCALE 1:500 SHEET  OF 1"}); // "Varnel" has no sheet number
    size_t outlines = 0, gridLines = 0;
    for (const auto& e : doc.Model().entities) {
        outlines += e->layer == "$TBOUTLINE-Varnel";
        gridLines += e->layer == "$TBOUTLINE-Varnel_GRIDLINE";
    }
    EXPECT_EQ(outlines, 1u);
    EXPECT_GT(gridLines, 0u);
}

namespace {

// "print" of a project named without a folder writes "<layout>.pdf" beside the
// project, where the program was started; a PDF already there is replaced
// only when the answers file says so, else the print is refused naming it.
TEST(CadHeadlessPrint, PdfBesideAProjectNamedWithoutAFolderReplacedOnlyWhenAnswered) {
    vn::test::TempAppFolder folder;
    {
        cadengine::Document drawing;
        auto line = std::make_unique<cadengine::LineEntity>();
        line->start = {0, 0, 0}, line->end = {10, 10, 0};
        drawing.Add(std::move(line));
        cadengine::SaveDrawing(drawing, folder.root() + "/plan.dxf");
    }
    const std::string pdf = folder.root() + "/Model.pdf";
    vn::test::ProgramRun run = vn::test::RunScenario(folder, "cad/print", "plan.dxf");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(vn::test::TempAppFolder::read(pdf).substr(0, 4), "%PDF") << run.output;

    folder.write("Model.pdf", "kept");
    run = vn::test::RunScenario(folder, "cad/print", "plan.dxf");
    EXPECT_NE(run.status, 0);
    EXPECT_NE((run.output + run.errors).find("Model.pdf already exists"), std::string::npos)
        << run.output << run.errors;
    EXPECT_EQ(vn::test::TempAppFolder::read(pdf), "kept");

    run = vn::test::RunScenario(folder, "cad/print-replace", "plan.dxf");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(vn::test::TempAppFolder::read(pdf).substr(0, 4), "%PDF");
}

} // namespace

namespace {

std::string RunTool(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

std::string HatchTool(const std::string& action, const std::string& file) {
    return RunTool("/usr/bin/python3 '" VN_CAD_TEST_DATA "/hatch_dxf.py' " + action + " '" + file + "' 2>&1");
}

// Hatches made by another program (ezdxf), bound by their own paths rather
// than by a polyline of the drawing, survive the program's open and DXF export,
// directly and through a native drawing: ezdxf reads back the same hatches
// (pattern, solid flag, paths, enclosed area) and the line.
TEST(CadHeadlessHatch, HatchesSurviveOpenAndSaveAs) {
    for (const char* scenario : {"cad/hatch-dxf", "cad/hatch-vdf"}) {
        SCOPED_TRACE(scenario);
        vn::test::TempAppFolder folder;
        const std::string in = folder.root() + "/in.dxf", out = folder.root() + "/out.dxf";
        HatchTool("make", in);
        const std::string expected = HatchTool("check", in);
        ASSERT_NE(expected.find("HATCH ANSI31 solid=0 paths=1 area=38.14"), std::string::npos) << expected;
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, scenario);
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_EQ(HatchTool("check", out), expected) << run.output;
    }
}

// Sets an environment variable for the scope, then restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Under a decimal-comma locale, numbers in commands and files stay in the C
// form: the coordinate read-out, the quick export, and a DGN's text height
// written and read back.
TEST(CadHeadlessLocale, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    vn::test::TempAppFolder folder;
    {
        cadengine::Document drawing;
        auto polyline = std::make_unique<cadengine::PolylineEntity>();
        polyline->vertices = {{{1.5, 2.25, 0.125}}, {{3.5, 4.75, 0.5}}};
        drawing.Add(std::move(polyline));
        auto text = std::make_unique<cadengine::TextEntity>();
        text->text = "TREE", text->insertion = {2, 3, 0}, text->height = 2.5;
        drawing.Add(std::move(text));
        cadengine::SaveDrawing(drawing, folder.root() + "/numbers.dxf");
    }
    vn::test::ProgramRun run;
    {
        const ScopedEnvironment german("LC_ALL", "de_DE.UTF-8");
        run = vn::test::RunScenario(folder, "cad/numbers");
    }
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Coordinates: 5000.500,8000.250"), std::string::npos) << run.output;
    EXPECT_EQ(vn::test::TempAppFolder::read(folder.root() + "/Job.XYZ"),
              "1,20.000,27.500,0.125,POLY1\r\n2,40.000,52.500,0.500,POLY1\r\n");
    cadengine::Document back;
    cadengine::OpenDrawing(back, folder.root() + "/back.vdf");
    const auto texts = All<cadengine::TextEntity>(back);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->height, 2.5, 1e-6);
    EXPECT_NEAR(texts[0]->insertion.x, 2.0, 1e-3);
}

} // namespace

// A view or drawing word outside what it can do is refused naming the value,
// and the run fails: a scale of 0 or below for "fz" and "printscale", a plot
// grid with no sheet outline chosen, a "cadscale" that would carry the drawing
// past the coordinates' reach (scaled again and again). Each one's twin, the
// same command with a value it can take, runs.
TEST(CadHeadlessEdits, ScalesAndGridsOutsideTheirRangeAreRefusedAndTheirTwinsRun) {
    vn::test::TempAppFolder folder;
    {
        cadengine::Document drawing;
        auto sheet = std::make_unique<cadengine::PolylineEntity>();
        sheet->vertices = {{{0, 0, 0}}, {{700, 0, 0}}, {{700, 600, 0}}, {{0, 600, 0}}};
        sheet->flags = cadengine::kPolylineClosed;
        drawing.Add(std::move(sheet));
        cadengine::SaveDrawing(drawing, folder.root() + "/sheet.dxf");
    }
    folder.write("s.answers", "Yes\r\nYes\r\nYes\r\n"); // cadscale's warning
    struct Case {
        const char* lines;
        const char* refusal; // "" for a twin that runs
    } cases[] = {
        {"fz 0", "fz takes the scale to zoom to, a number above 0 (1:N), not 0"},
        {"fz -5", "fz takes the scale to zoom to, a number above 0 (1:N), not -5"},
        {"fz 500", ""},
        {"printscale -1", "A print scale is a number above 0, not -1"},
        {"printscale 250", ""},
        {"grid plot", "No sheet outline is selected, and no paper layout was shown"},
        {"select ALL\r\ngrid plot", ""},
        {"cadscale 0,0,0,10000\r\ncadscale 0,0,0,10000",
         "cadscale 0,0,0,10000 failed: Scaled by 10000 the selection would reach 70000000000 m from the "
         "origin"},
        {"cadscale 0,0,0,10000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        folder.write("s.scr", "importdwg sheet.dxf\r\n" + std::string(c.lines) + "\r\n");
        const vn::test::ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script s.scr --answers s.answers");
        EXPECT_EQ(run.status, *c.refusal ? 1 : 0) << run.output << run.errors;
        if (*c.refusal) EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
    }
}
