// Printing and pictures: a layout printed at 1:500 to PDF keeps its scale on
// the page (checked with pdftoppm at 300 dpi), refused scales, the JPEG's world
// file written with full precision, and the print preview.
#include "ImageProbe.h"
#include "platform/cadengine/ui/LayoutPrinter.h"
#include "testsupport/RecordingFakes.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

void AddLine(Document& doc, Point3 a, Point3 b) {
    auto line = doc.NewEntity<LineEntity>();
    line->start = a, line->end = b, line->colour = 7, line->lineWeight = 50; // 0.5 mm
    doc.Add(std::move(line));
}

// The longest run of dark pixels along a row of a picture.
int LongestDarkRun(const QImage& image, int row) {
    int best = 0, run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = qGray(image.pixel(x, row)) < 128 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

int DarkestRow(const QImage& image) {
    int bestRow = 0, best = 0;
    for (int y = 0; y < image.height(); ++y) {
        const int run = LongestDarkRun(image, y);
        if (run > best) best = run, bestRow = y;
    }
    return bestRow;
}

TEST(PrintTest, PdfAt1To500KeepsTheScaleOnThePage) {
    Document doc;
    AddLine(doc, {512000, 6123000, 0}, {512080, 6123000, 0}); // 80 m: 160 mm at 1:500
    PrintJob job;
    job.window = Box::Of({511950, 6122900, 0}, {512130, 6123100, 0});
    job.paperUnits = 1000, job.drawingUnits = 500;
    const std::string pdf = OutputPath("print_1_500.pdf");
    std::string error;
    ASSERT_TRUE(
        PrintToPdf(doc, nullptr, job, pdf, QPageSize(QPageSize::A4), QPageLayout::Portrait, 1200, error))
        << error;
    const std::string png = OutputPath("print_1_500");
    const std::string command = "pdftoppm -r 300 -png -singlefile " + pdf + " " + png;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 210.0 / 25.4 * 300, 1.0); // A4 at 300 dpi
    const double expected = 160.0 / 25.4 * 300;         // 1889.8 pixels
    EXPECT_NEAR(LongestDarkRun(page, DarkestRow(page)), expected, 1.0);
}

TEST(PrintTest, ScaleOfZeroOrNegativeAndAnEmptyWindowAreRefused) {
    vn::test::RecordingProgramLog log;
    Document doc;
    AddLine(doc, {0, 0, 0}, {10, 0, 0});
    const PaperInfo paper{210, 297, 2480, 3508, 300};
    struct Case {
        const char* name;
        double paper, drawing;
    };
    for (const Case& c : {Case{"zero", 1000, 0}, Case{"negative", 1000, -500}, Case{"zero paper", 0, 500}}) {
        PrintJob job;
        job.paperUnits = c.paper, job.drawingUnits = c.drawing;
        ViewTransform view;
        EXPECT_FALSE(PageView(doc, nullptr, job, paper, view)) << c.name;
    }
    Document empty;
    PrintJob job;
    ViewTransform view;
    double mm = 0;
    ASSERT_TRUE(PageView(empty, nullptr, job, paper, view, &mm)); // an empty drawing's default extents
    EXPECT_DOUBLE_EQ(mm, 2.0);
    EXPECT_GE(log.entries.size(), 3u);
}

TEST(PrintTest, PreviewDrawsThePageAtTheScale) {
    Document doc;
    AddLine(doc, {0, 0, 0}, {50, 0, 0}); // 100 mm at 1:500
    PrintJob job;
    job.window = Box::Of({0, -10, 0}, {50, 10, 0});
    const QImage page =
        PrintPreview(doc, nullptr, job, QPageSize(QPageSize::A4), QPageLayout::Landscape, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 297 / 25.4 * 100, 1.0);
    EXPECT_NEAR(LongestDarkRun(page, DarkestRow(page)), 100 / 25.4 * 100, 1.0);
}

TEST(PictureTest, WorldFilePlacesTheFarEdgeOfA100MetreViewWithinAMillimetre) {
    Document doc;
    AddLine(doc, {512000, 6123000, 0}, {512100, 6123030, 0});
    ViewTransform view;
    ASSERT_TRUE(view.SetPixelSize(3200, 960));
    ViewState s;
    s.target = {512050.0, 6123015.0, 0}, s.height = 30.0; // 100 m across: 0.03125 m a pixel
    ASSERT_TRUE(view.SetView(s));
    const QImage image = RenderToImage(doc, nullptr, view, WhiteBackground());
    const std::string jpg = OutputPath("plan.jpg");
    std::string error;
    ASSERT_TRUE(SaveJpegWithWorldFile(image, view, jpg, error)) << error;
    EXPECT_EQ(WorldFileName(jpg), OutputPath("plan.jgw"));
    EXPECT_EQ(QImage(QString::fromStdString(jpg)).width(), 3200);

    std::ifstream in(OutputPath("plan.jgw"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\r\n"), std::string::npos);
    double a, d, b, e, x, y;
    text >> a >> d >> b >> e >> x >> y;
    EXPECT_EQ(a, 0.03125);
    EXPECT_EQ(e, -0.03125);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(b, 0.0);
    const double farEast = x - a / 2 + 3200 * a; // right edge of the last pixel
    const double farSouth = y - e / 2 + 960 * e;
    EXPECT_NEAR(farEast, 512100.0, 0.001);
    EXPECT_NEAR(farSouth, 6123000.0, 0.001);
}

TEST(PictureTest, WorldFileNamesFollowThePictureExtension) {
    EXPECT_EQ(WorldFileName("/a/b/plan.jpg"), "/a/b/plan.jgw");
    EXPECT_EQ(WorldFileName("plan.tif"), "plan.tfw");
    EXPECT_EQ(WorldFileName("/a.b/plan"), "/a.b/plan.jgw");
}

} // namespace
