// The drawing's panes and windows on the offscreen platform, driven by
// synthetic events, each writing a screenshot beside the test output: the
// overview (a click centres the main view), the property pane (a viewport's
// scale typed in), the layer window (unticking a group), the symbol page
// (pictures of real drawings; a click chooses), the page preview and a
// printed page as PDF.
#include "cad/LayerControl.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/CadPrinting.h"
#include "cad/ui/CadWindows.h"
#include "cad/ui/LayerPropertiesDialog.h"
#include "cad/ui/frmLayerControlView.h"
#include "cad/ui/frmOverviewView.h"
#include "cad/ui/frmPreviewView.h"
#include "cad/ui/frmPropView.h"
#include "cad/ui/frmSymPageView.h"
#include "cad/ui/frmTextView.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/DrawingFiles.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/TempFolder.h"

#include <QDockWidget>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

using namespace cad;
using cadengine::Point3;

namespace {

// Grabbing renders the widget into a picture without needing a screen. The result of save is not
// checked, so a picture that cannot be written does not fail a test.
void Save(QWidget& window, const char* name) {
    window.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
}

// A small site: a kerb, a building and some points on their layers.
void DrawSite(CADctrlWidget& cad) {
    // The boundary sets the site's extents to 300 by 200, which the page count of six and the
    // overview's pixel sizes rest on.
    bool closed = true;
    cad.Control().CREATEpoly({{0, 0, 0}, {300, 0, 0}, {300, 200, 0}, {0, 200, 0}}, "BOUNDARY", 1, "", closed,
                             "");
    closed = false;
    // Three layers begin with "ROAD-": KERB, CL and Text. The layer window puts them under one
    // group, and its test counts three children.
    cad.Control().CREATEpoly({{20, 20, 0}, {150, 60, 0}, {280, 40, 0}}, "ROAD-KERB", 3, "", closed, "");
    // The radius of 25 is what the property pane has to show in the docked panes test, where this
    // circle is picked by its layer.
    cad.Control().CREATEcircle({200, 150}, 25, "TREES", 3);
    cad.Control().CREATEline({40, 180}, {120, 120}, "ROAD-CL", 5);
    double height = 6;
    std::string code = "C";
    cad.Control().CREATEtext({150, 100}, "SITE", height, 0, code, "", "ROAD-Text", 7, "", false, "");
}

class PanesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view has its size and is shown before anything is drawn or zoomed, so each test
        // starts with the site fitted to a known window.
        cad.resize(600, 400);
        cad.show();
        DrawSite(cad);
        cad.Control().Views().ZoomFactor(-1);
    }
    CADctrlWidget cad;
};

TEST_F(PanesWindowTest, OverviewShowsTheDrawingAndAClickCentresTheView) {
    frmOverviewView overview(cad);
    overview.resize(300, 200);
    overview.show();
    overview.Form_Start();
    overview.RefreshOverview();
    // The main view is narrowed to a part of the site, so that its rectangle on the overview is a
    // real window inside the picture.
    cad.Control().Views().ZoomWindow(100, 50, 160, 90);
    overview.ShowWindowOnOverview();
    ASSERT_TRUE(overview.Logic().OverviewReady);
    ASSERT_TRUE(overview.Logic().ShownWindow());
    Save(overview, "overview.png");

    double before[4];
    cad.Control().Views().GetScreenExtents(before[0], before[1], before[2], before[3]);
    // The logic works in twips and Qt in pixels, at 15 twips to the pixel. The cast drops the
    // fraction, so the click can lie up to a pixel off. With 300 pixels for a site 300 wide a
    // pixel is about one drawing unit, hence the tolerance of 1.5 below.
    const TwipPoint target = overview.Logic().MToOver(250, 60);
    const QPoint at(static_cast<int>(target.x / 15), static_cast<int>(target.y / 15));
    QTest::mouseClick(&overview, Qt::LeftButton, {}, at);
    double after[4];
    cad.Control().Views().GetScreenExtents(after[0], after[1], after[2], after[3]);
    EXPECT_NEAR((after[0] + after[2]) / 2, 250, 1.5); // a pixel of the overview
    EXPECT_NEAR((after[1] + after[3]) / 2, 60, 1.5);
    // A click moves the view without zooming, so its height must come out as before.
    EXPECT_NEAR(after[3] - after[1], before[3] - before[1], 1e-6); // same size

    // Both corners are far more than ten twips apart, so this counts as a drag and zooms to the
    // window.
    QTest::mousePress(&overview, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&overview, QPoint(120, 90));
    QTest::mouseRelease(&overview, Qt::LeftButton, {}, QPoint(120, 90));
    cad.Control().Views().GetScreenExtents(after[0], after[1], after[2], after[3]);
    // The middle of (20,20) and (120,90) is (70,55) in pixels, taken to twips for the mapping.
    // Only the centre is compared: the dragged window and the main view differ in proportion, so
    // the view's edges need not match it.
    const TwipPoint middle = overview.Logic().OverToM(70 * 15, 55 * 15); // the dragged window's centre
    EXPECT_NEAR((after[0] + after[2]) / 2, middle.x, 1e-6);
    EXPECT_NEAR((after[1] + after[3]) / 2, middle.y, 1e-6);
}

TEST_F(PanesWindowTest, PropertyPaneEditsAViewportsScale) {
    cadengine::Document& doc = cad.Control().Drawing();
    auto vp = doc.NewEntity<cadengine::ViewportEntity>();
    vp->centre = {150, 100, 0}, vp->width = 200, vp->height = 150;
    vp->viewCentre = {150, 100, 0}, vp->viewHeight = 75;
    auto* viewport = doc.Add(std::move(vp), &doc.Tables().AddLayout("A3").entities);
    // The pane reads the control's click selection, so the viewport has to be in that set before
    // the refresh.
    cad.Control().Click().Add(viewport);

    frmPropView pane(cad);
    pane.resize(320, 420);
    pane.show();
    pane.Form_Start();
    pane.RefreshNewSelection();
    EXPECT_TRUE(pane.fraViewPort()->isVisible());
    EXPECT_EQ(pane.txtViewScale()->text(), "500.000");
    // Area is one of the filtered properties, so it has no row in the widget either.
    EXPECT_EQ(pane.Row("Area"), nullptr);
    ASSERT_NE(pane.Row("ViewSize"), nullptr);

    pane.txtViewScale()->setFocus();
    // Everything is selected so that the typed digits replace "500.000" instead of being added to
    // it. Typing key by key also goes through the box's change handling, without which leaving it
    // would apply nothing.
    pane.txtViewScale()->selectAll();
    QTest::keyClicks(pane.txtViewScale(), "250");
    // The event is sent by hand, so the test does not rely on the platform moving the focus.
    QFocusEvent leave(QEvent::FocusOut); // leaving the box applies the scale
    QApplication::sendEvent(pane.txtViewScale(), &leave);
    // The paper height is 150, so 1:250 means a view height of 250 * 150 / 1000 = 37.5.
    EXPECT_DOUBLE_EQ(viewport->viewHeight, 37.5);
    Save(pane, "property_pane.png");
}

TEST_F(PanesWindowTest, LayerWindowUntickingAGroupSwitchesItsLayersOff) {
    // Only redrawing is passed in; switching layers works on the document and needs none of the
    // other callbacks.
    frmLayerControl logic(cad.Control().Drawing(),
                          {[this] { cad.Control().Redraw(); }, nullptr, nullptr, nullptr, nullptr, nullptr});
    logic.LoadLayerList();
    frmLayerControlView window(logic);
    window.show();
    QTreeWidgetItem* road = window.ItemOfRow(logic.FindRow("ROAD"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->childCount(), 3);
    road->setExpanded(true);
    // The tick sits in column 1 of the tree. Changing it in code raises the same item signal as a
    // click, so the view passes the change on to the logic.
    road->setCheckState(1, Qt::Unchecked);
    QApplication::processEvents();
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("ROAD-KERB")->on);
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("ROAD-Text")->on);
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find("TREES")->on);
    // The item is looked up afresh, not reached through the earlier pointer, since the tree has
    // been edited in between and its items need not be the same ones.
    window.ItemOfRow(logic.FindRow("ROAD"))->setExpanded(true);
    Save(window, "layer_window.png");
}

// "Advanced" "Show" opens the layer dialog: a colour typed for a layer there
// reaches the drawing on screen (an entity coloured by layer turns red) and
// the saved file; Cancel changes nothing.
TEST_F(PanesWindowTest, LayerDialogFromAdvancedChangesALayersColour) {
    // The line runs level at y = 180 and is clear of the circle and the text at x = 150, where its
    // colour is sampled later. Coloured by layer, it has no colour of its own to hide the change.
    cad.Control().CREATEline({20, 180, 0}, {280, 180, 0}, "WALLS", cadengine::kColourByLayer);
    cad.Control().Redraw();
    frmLayerControl logic(cad.Control().Drawing(),
                          {[this] { cad.Control().Redraw(); }, nullptr, nullptr, nullptr, nullptr, nullptr});
    logic.LoadLayerList();
    frmLayerControlView window(logic);
    window.show();
    auto* advanced = window.findChild<QPushButton*>("cmdAdvancedShow");
    ASSERT_NE(advanced, nullptr);
    // Types the colour into the layer's row and presses the button named.
    auto edit = [&](const char* colour, const char* button) {
        // The answer is prepared before the button is clicked, because the click opens a modal
        // dialog and does not return until that is closed. The handler runs while the dialog is
        // open.
        const vn::test::ModalAnswer answer =
            vn::test::AnswerNext<LayerPropertiesDialog>([&](LayerPropertiesDialog& dialog) {
                const int row = dialog.RowOf("WALLS");
                // A missing row leaves the box null and skips the typing, but the button is
                // pressed all the same, so the dialog closes and the test fails at a later check
                // instead of hanging.
                auto* box = row < 0 ? nullptr : qobject_cast<QSpinBox*>(dialog.Table()->cellWidget(row, 1));
                if (box) {
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, colour);
                }
                Save(dialog, "layer_dialog.png");
                QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
            });
        QTest::mouseClick(advanced, Qt::LeftButton);
        // Tells whether the dialog came up at all; otherwise the Cancel case would pass merely
        // because nothing had happened.
        return answer.Answered();
    };
    // The colour 5 is typed and thrown away, so the layer keeps 7. Only the second round, closed
    // with OK, reaches the drawing.
    EXPECT_TRUE(edit("5", "cmdCancel"));
    EXPECT_EQ(cad.Control().Drawing().Layers().Find("WALLS")->colour, 7);
    EXPECT_TRUE(edit("1", "cmdOK"));
    EXPECT_EQ(cad.Control().Drawing().Layers().Find("WALLS")->colour, 1);

    // Pending repaints are carried out first, so that the picture shows the new colour.
    QApplication::processEvents();
    const QImage shot = cad.grab().toImage();
    Save(cad, "layer_colour_in_drawing.png");
    // The pixel is given in the drawing view's own coordinates and has to be moved into those of
    // the whole control, which is what the picture shows.
    const cadengine::PixelPoint at = cad.View().WorldToPixel({150, 180, 0});
    const QPoint onView = cad.View().mapTo(&cad, QPoint(int(at.x), int(at.y)));
    bool red = false;
    // The position was cut to whole pixels and a line is thin, so two rows above and below are
    // searched too. One clearly red pixel is enough, which leaves room for softened edges.
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = shot.pixelColor(onView.x(), onView.y() + dy);
        red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
    }
    EXPECT_TRUE(red) << "the line on WALLS is not drawn red";

    vn::test::TempFolder folder;
    const std::string saved = (folder.path() / "site.dxf").string();
    cad.Control().Files().SaveDWG(saved);
    // A fresh document is used, so the colour can only come from the file and not from the drawing
    // in memory.
    cadengine::Document reopened;
    cadengine::OpenDrawing(reopened, saved);
    ASSERT_NE(reopened.Layers().Find("WALLS"), nullptr);
    EXPECT_EQ(reopened.Layers().Find("WALLS")->colour, 1);
}

TEST_F(PanesWindowTest, SymbolPageShowsPicturesAndAClickChooses) {
    vn::test::TempFolder folder;
    const std::filesystem::path root = folder.path() / "Symbols";
    for (const char* sub : {"Trees", "Signs"}) std::filesystem::create_directories(root / sub);
    // Writes a real drawing file: a closed polygon with its corners evenly spaced on a circle, and
    // an upright line through it. Four sides give corners at 0, 90, 180 and 270 degrees. Different
    // numbers of sides keep the pictures apart in the screenshot.
    auto symbol = [&](const std::string& file, double radius, int sides) {
        cadengine::Document doc;
        cadengine::VertexList vertices;
        for (int i = 0; i < sides; ++i)
            vertices.push_back(
                {{radius * std::cos(i * 6.283185 / sides), radius * std::sin(i * 6.283185 / sides), 0}});
        auto outline = doc.NewEntity<cadengine::PolylineEntity>();
        outline->vertices = vertices, outline->flags = cadengine::kPolylineClosed;
        doc.Add(std::move(outline));
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = {0, -radius, 0}, line->end = {0, radius, 0};
        doc.Add(std::move(line));
        cadengine::SaveDrawing(doc, (root / file).string());
    };
    symbol("MANHOLE.VDF", 1, 4);
    symbol("Trees/OAK.VDF", 2, 12);
    symbol("Trees/ASH.VDF", 2, 7);
    symbol("Signs/STOP.VDF", 1, 8);
    // The page takes its folder from the global user settings. They are shared by the whole test
    // program, so the test resets them at its end.
    vn::App().UserSettings.strSymbolsFolder = root.string();

    frmSymPageView page;
    page.show();
    page.LoadPreviews("+");
    EXPECT_EQ(page.windowTitle(), "Varnel Symbols");
    // The four tabs are Symbols, Signs, Trees and All, so index 2 is Trees, with ASH and OAK in
    // it.
    ASSERT_EQ(page.TabStrip1()->count(), 4);
    page.TabStrip1()->setCurrentIndex(2); // Trees
    ASSERT_EQ(page.listviewSyms()->count(), 2);
    Save(page, "symbol_page.png");
    QListWidgetItem* oak = page.listviewSyms()->findItems("OAK", Qt::MatchExactly).front();
    // The item's rectangle is measured in the list's viewport, so the click goes to the viewport
    // and not to the list widget around it.
    const QPoint at = page.listviewSyms()->visualItemRect(oak).center();
    QTest::mouseClick(page.listviewSyms()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(page.strSelect(), "Trees\\OAK");
    vn::ResetAppState();
}

TEST_F(PanesWindowTest, PagePreviewCutsTheDrawingIntoPages) {
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    frmPreviewView preview(printer);
    // The size is written in twips and divided by 15, giving 487 by 651 pixels.
    preview.resize(7305 / 15, 9765 / 15);
    preview.show();
    // The drawing has to be handed over before the pages are counted, since the count comes from
    // its extents and the printer's paper.
    preview.setVD(cad.Control().Drawing());
    preview.UpdateViewMultiPages();
    EXPECT_EQ(preview.Logic().MaxPages, 6); // 300 by 200 drawing units on A4
    EXPECT_TRUE(preview.cmdNext()->isEnabled());
    EXPECT_FALSE(preview.cmdPrev()->isEnabled());
    preview.GoToPage();
    QTest::mouseClick(preview.cmdNext(), Qt::LeftButton);
    EXPECT_EQ(preview.Logic().CurentPage, 2);
    EXPECT_TRUE(preview.cmdPrev()->isEnabled());
    Save(preview, "page_preview.png");
}

// The page as a picture: printed to PDF, then turned into PNG by pdftoppm.
QImage PrintedPage(CADctrlWidget& cad, const std::string& name) {
    const std::string pdf = std::string(VN_TEST_OUTPUT_DIR) + "/" + name + ".pdf";
    // An old file from an earlier run is removed, so that the header check below cannot pass on
    // it.
    std::filesystem::remove(pdf);
    {
        // The writer lives in a block of its own. Its end closes the PDF, which has to be complete
        // before it is read and converted.
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(150);
        // This has to be EXPECT, because the ASSERT macros return without a value and this
        // function returns a picture.
        EXPECT_TRUE(PrintCAD(cad, writer));
    }
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    const std::string png = std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
    // The quotes keep paths with blanks in one piece. With -singlefile the converter adds no page
    // number to the name, so the result is simply the name with ".png".
    const std::string command = "pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + png + "'";
    // A null picture tells the caller that the conversion did not run; the PDF itself has been
    // checked by then.
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(png + ".png"));
}

TEST_F(PanesWindowTest, PrintLeavesOutTheInvisibleLineTypeAndRestoresIt) {
    cad.Control().PaperSpace().SetPrintingScale(1000);
    // Passing -1 asks for the scale in force, so the answer is the 1000 set just before.
    EXPECT_DOUBLE_EQ(cad.Control().PaperSpace().SetPrintingScale(-1), 1000);
    // The page without the extra line is printed first and serves as the pattern for the second
    // one.
    const QImage plain = PrintedPage(cad, "printed_page_plain");
    auto hidden = cad.Control().Drawing().NewEntity<cadengine::LineEntity>();
    // The line crosses the whole site from corner to corner, so it could not be overlooked on the
    // page if it were printed.
    hidden->start = {0, 0, 0}, hidden->end = {300, 200, 0}, hidden->lineType = 120;
    cadengine::Entity* line = cad.Control().Drawing().Add(std::move(hidden));
    const QImage page = PrintedPage(cad, "printed_page");
    // This is checked before the skip, so it is tested even where the converter is not installed.
    EXPECT_EQ(line->plotState, 0); // shown again after printing
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    EXPECT_EQ(page, plain); // the invisible line left no mark
    // Two blank pages would also be equal, so the marks are counted as well. The mask drops the
    // alpha part, and any colour other than white counts.
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) inked += (page.pixel(x, y) & 0xffffff) != 0xffffff;
    EXPECT_GT(inked, 200); // the site itself is on the page
}

TEST(TextToolTest, TheTextToolStaysOnTop) {
    frmTextView tool;
    EXPECT_EQ(tool.windowTitle(), "Text Tool");
    EXPECT_TRUE(tool.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(tool.txtText()->objectName(), "txtText");
}

TEST_F(PanesWindowTest, WindowCommandsAreRegisteredAndTheLayerSetRunsWithoutTheWindow) {
    vn::CommandKeywordTable table;
    // The host is empty, so there is nowhere to dock a pane. The commands must be registered all
    // the same, and the overview stays null.
    CadWindows& windows = RegisterCadWindowCommands(table, cad, {});
    for (const char* keyword : {"print", "printersetup", "layers", "toollayer", "viewover"})
        EXPECT_TRUE(table.Find(keyword)) << keyword;
    // Set 2 is the text layers: ROAD-Text goes off and ROAD-KERB stays on. No layer window has
    // been opened for this.
    cad.layerQuickVis(2, false);
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("ROAD-Text")->on);
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find("ROAD-KERB")->on);
    EXPECT_EQ(windows.Overview(), nullptr); // no main window: no panes
}

// The panes docked in a main window: "viewover" shows the overview band and
// draws the picture; the properties follow the selection after a draw pass.
TEST(DockedPanesTest, ViewoverShowsTheOverviewAndThePropertiesFollowTheSelection) {
    QMainWindow main;
    // The main window takes ownership of its central widget, so the control is not deleted by
    // hand.
    auto* cad = new CADctrlWidget;
    main.setCentralWidget(cad);
    std::map<std::string, QDockWidget*> docks;
    PaneHost host;
    // Does what the main window would do: wraps each pane in a dock and keeps it under its band
    // name, so that showBand and the checks can find it.
    host.addPane = [&](const std::string& band, const std::string& caption, QWidget& pane,
                       Qt::DockWidgetArea area) {
        auto* dock = new QDockWidget(QString::fromStdString(caption), &main);
        dock->setWidget(&pane);
        main.addDockWidget(area, dock);
        return docks[band] = dock;
    };
    // The band is always reported as hidden, so "viewover" takes the path that shows it.
    host.bandVisible = [](const std::string&) { return false; };
    std::vector<std::string> shown;
    host.showBand = [&](const std::string& band) {
        shown.push_back(band);
        docks[band]->setVisible(true);
    };
    vn::CommandKeywordTable table;
    CadWindows& windows = RegisterCadWindowCommands(table, *cad, host);
    main.resize(900, 500);
    main.show();
    DrawSite(*cad);
    cad->Control().Views().ZoomFactor(-1);
    // Registering the commands has already docked two panes, the overview and the properties. The
    // overview's dock must still be hidden, although the main window is shown.
    ASSERT_EQ(docks.size(), 2u);
    EXPECT_FALSE(docks["barOverview"]->isVisible());

    table.Find("viewover")->run("");
    EXPECT_EQ(shown, std::vector<std::string>{"barOverview"});
    EXPECT_TRUE(windows.Overview()->isVisible());
    EXPECT_TRUE(windows.Overview()->Logic().OverviewReady);

    cad->showPropertyPane();
    // The layer list has a comma at both ends. It picks the circle, which is the site's only
    // entity on TREES.
    cad->Control().Selection().doSelect("LAYER", ",TREES,");
    cad->Control().Redraw();
    // The draw pass ends on the control's timer, and the pane fills then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.Properties()->Row("Radius") != nullptr; }, 10000));
    // Column 1 of a row holds the value. The 25 is the radius DrawSite gives the circle.
    EXPECT_EQ(windows.Properties()->Row("Radius")->text(1), "25");
    Save(main, "docked_panes.png");
}

} // namespace
