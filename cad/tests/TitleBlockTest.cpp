// Title-block placement on the control (offscreen, the pick typed): a sheet
// from a title-block archive becomes a paper layout looking at the picked place
// at the plot scale, its variables filled; a plot grid inside its outline; the
// layout printed to PDF and checked with the PDF tools.
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/frmPaperSpaceVarsView.h"
#include "core/AppGlobals.h"
#include "core/ProjectArchive.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/ui/LayoutPrinter.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/TempAppFolder.h"

#include <QPageSize>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace cad;
using cadengine::Point3;
namespace fs = std::filesystem;

namespace {

// What the title-block window was asked (it is gone when the placement ends).
struct WindowCalls {
    std::vector<double> started;
    int closed = 0;
};

// The title-block window as a test drives it: one sheet of the given archive.
class FakeTitleBlockWindow : public TitleBlockDialog {
public:
    FakeTitleBlockWindow(std::string archive, WindowCalls& calls)
        : archive_(std::move(archive)), calls_(calls) {}
    void Start(double plotScale) override { calls_.started.push_back(plotScale); }
    std::string TitleBlockFile() const override { return archive_; }
    bool isValidMatrix() const override { return false; }
    std::string ArrayText() const override { return "1x1"; }
    double Overlap() const override { return 10; }
    bool Single() const override { return true; }
    std::string LayoutName() const override { return "Site 1"; }
    void Close() override { ++calls_.closed; }

private:
    std::string archive_;
    WindowCalls& calls_;
};

std::string Shell(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class TitleBlockPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        vn::ResetAppState();
        vn::App().strWorkFolder = folder.root() + "/work";
        fs::create_directories(vn::App().strWorkFolder);
        vn::App().strProjectFile = folder.root() + "/Riverside.VN5";
        archive = MakeTitleBlockArchive();
        cad.resize(800, 600);
        cad.show();
        cad.Control().feedback = [](const std::string&) {};
        cad.Control().PaperSpace().openTitleBlockDialog = [this] {
            return std::make_unique<FakeTitleBlockWindow>(archive, calls);
        };
        DrawSite();
    }
    void TearDown() override { vn::ResetAppState(); }

    // An A3 sheet in millimetres: border, a viewport, and a title box whose
    // texts are template variables.
    std::string MakeTitleBlockArchive() {
        cadengine::Document sheet;
        auto border = std::make_unique<cadengine::PolylineEntity>();
        for (Point3 p : {Point3{0, 0, 0}, Point3{420, 0, 0}, Point3{420, 297, 0}, Point3{0, 297, 0}})
            border->vertices.push_back({p, 0.0});
        border->SetClosed(true);
        sheet.Add(std::move(border));
        auto viewport = std::make_unique<cadengine::ViewportEntity>();
        viewport->centre = {200, 160, 0}, viewport->width = 380, viewport->height = 260;
        sheet.Add(std::move(viewport));
        int row = 0;
        for (const char* text : {"JOB $job$", "SCALE $scale$", "SHEET $i$ OF $n$"}) {
            auto t = std::make_unique<cadengine::TextEntity>();
            t->text = text, t->insertion = {300, 20.0 - 7 * row++, 0}, t->height = 5;
            sheet.Add(std::move(t));
        }
        const std::string members = folder.root() + "/A3";
        fs::create_directories(members);
        cadengine::SaveDrawing(sheet, members + "/DRAWING.VDF");
        const std::string path = folder.root() + "/TitleBlocks/A3.VN5";
        fs::create_directories(folder.root() + "/TitleBlocks");
        VN5::ArchiveFolder(path, members);
        return path;
    }
    void DrawSite() {
        bool closed = false;
        cad.Control().CREATEpoly({{1000, 1000, 0}, {1300, 1000, 0}, {1300, 1200, 0}, {1000, 1200, 0}}, "SITE",
                                 3, "", closed, "");
        cad.Control().CREATEpoly({{1050, 1050, 0}, {1150, 1150, 0}, {1100, 1050, 0}, {1050, 1050, 0}}, "POND",
                                 5, "", closed, "Fill4");
    }
    vn::test::TempAppFolder folder;
    std::string archive;
    WindowCalls calls;
    CADctrlWidget cad;
    CadInputPort& input = cad.Control();
};

const std::string kOutputFolder = VN_TEST_OUTPUT_DIR;

} // namespace

TEST_F(TitleBlockPlacementTest, PlacedSheetBecomesAPaperLayoutAtThePlotScale) {
    cad.Control().PaperSpace().SetPrintingScale(500);
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { input.commandline("1150,1100"); });
    ASSERT_TRUE(cad.Control().PaperSpace().AddTitleBlock());
    EXPECT_EQ(calls.started, (std::vector<double>{500}));
    EXPECT_EQ(calls.closed, 1);

    cadengine::Document& doc = cad.Control().Drawing();
    EXPECT_TRUE(cad.Control().PaperSpace().InPaperSpace());
    EXPECT_EQ(doc.ActiveLayout().name, "Site 1");
    cadengine::ViewportEntity* main = cad::GetBiggestViewportOnLayout(doc.ActiveLayout());
    ASSERT_NE(main, nullptr);
    EXPECT_DOUBLE_EQ(main->viewHeight, 130.0); // 260 mm at 1:500
    EXPECT_EQ(main->viewCentre, (Point3{1150, 1100, 0}));
    std::vector<std::string> texts;
    for (const auto& e : doc.ActiveLayout().entities)
        if (auto* t = cadengine::As<cadengine::TextEntity>(e.get())) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"JOB Riverside", "SCALE 1:500", "SHEET 1 OF 1"}));

    // The sheet's outline lies in the model: 190 x 130 about the pick.
    const cadengine::Entity* outline = doc.FindByHandle(main->FindXData("POLYHANDLE")->value);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->layer, "$TBOUTLINE-Site 1");
    EXPECT_EQ(outline->tag, "Site 1");
    EXPECT_EQ(doc.Model().entities.IndexOf(outline) < doc.Model().entities.Count(), true);
    const cadengine::Box box = outline->Bounds(&doc);
    EXPECT_NEAR(box.lo.x, 1055, 1e-9);
    EXPECT_NEAR(box.hi.y, 1165, 1e-9);
    EXPECT_EQ(doc.Layers().Find("$TBOUTLINE-Site 1")->lineWeight,
              30); // the active sheet's outline stands out

    // A second placement while in paper space is refused.
    EXPECT_FALSE(cad.Control().PaperSpace().AddTitleBlock());
}

TEST_F(TitleBlockPlacementTest, SheetWithAPlotGridPrintsToPdf) {
    vn::App().ProjectSettings.PlotGrid = {true, 2, 10, 15, 5, true, 50, 0, 1};
    cad.Control().PaperSpace().SetPrintingScale(500);
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { input.commandline("1150,1100"); });
    ASSERT_TRUE(cad.Control().PaperSpace().AddTitleBlock());
    const PlotGridResult grid = cad.Control().PlotGrid(); // nothing selected: the last layout's sheet
    EXPECT_FALSE(grid.removed);
    EXPECT_EQ(grid.lines,
              3u + 3u); // eastings 1100..1200 and northings 1050..1150 inside 1055..1245 x 1035..1165
    cad.View().ZoomExtents();
    cad.grab().save(QString::fromStdString(kOutputFolder + "/titleblock_layout.png"));

    const std::string pdf = kOutputFolder + "/titleblock_layout.pdf";
    std::string error;
    cadengine::PrintJob job;
    job.paperUnits = 1.0, job.drawingUnits = 1.0, job.window = cadengine::Box::Of({0, 0, 0}, {420, 297, 0});
    ASSERT_TRUE(cadengine::PrintToPdf(cad.Control().Drawing(), &cad.Control().Drawing().ActiveLayout(), job,
                                      pdf, QPageSize(QPageSize::A3), QPageLayout::Landscape, 150, error))
        << error;
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("x 842 pts (A3)"), std::string::npos) << info; // 420 x 297 mm
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("SCALE 1:500"), std::string::npos) << text;
    EXPECT_NE(text.find("JOB Riverside"), std::string::npos) << text;
    EXPECT_NE(text.find("1150 E"), std::string::npos) << text; // a grid label seen through the viewport
    const std::string png = kOutputFolder + "/titleblock_layout_page";
    Shell("pdftoppm -png -r 40 -singlefile '" + pdf + "' '" + png + "'");
    EXPECT_TRUE(fs::exists(png + ".png"));

    // Run again on the same sheet, the grid goes.
    EXPECT_TRUE(cad.Control().PlotGrid().removed);
}

TEST(PaperSpaceVarsTest, EntriesOfTheFillResultAndOkStoresThem) {
    frmPaperSpaceVars window;
    window.Form_Load("True~CLIENT|Acme~SITE_NAME|~CLIENT|Acme");
    ASSERT_EQ(window.entries.size(), 2u); // each name once
    EXPECT_EQ(window.entries[1].Label(), "SITE NAME");
    EXPECT_EQ(frmPaperSpaceVars::LabelTop(2, 300), 700);
    window.entries[1].value = "North Field";
    std::vector<std::string> written;
    bool refilledAll = false;
    window.updateAllLayouts = true;
    window.btnGo_Click([&](const std::string& n, const std::string& v) { written.push_back(n + "=" + v); },
                       [&](bool all) { refilledAll = all; });
    EXPECT_EQ(written, (std::vector<std::string>{"CLIENT=Acme", "SITE_NAME=North Field"}));
    EXPECT_TRUE(refilledAll);
    window.Form_Load("False");
    EXPECT_TRUE(window.entries.empty());

    window.Form_Load("True~CLIENT|Acme~SITE_NAME|");
    EXPECT_FALSE(RunPaperSpaceVarsDialog(window, nullptr, kOutputFolder + "/user_variables.png"));
    EXPECT_TRUE(fs::exists(kOutputFolder + "/user_variables.png"));
}
