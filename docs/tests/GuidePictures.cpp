// The user's guide's pictures, made from the surveyor's day (testdata/day)
// by the program itself on the offscreen screen: the day's raw file imported
// and computed, its drawing, the surface, the sections, the road, the
// setting-out order and the import chooser, each window grabbed as the window
// tests do. Every picture is checked to show something, scaled to the guide's
// width and written with a palette (small files) into VN_GUIDE_PICTURES when
// that is set (scripts/guide-screenshots sets it to docs/images), else beside
// the test output.
#include "cad/ui/CADctrlWidget.h"
#include "compute/ui/frmComputations.h"
#include "compute/ui/frmComputationsTolFailures.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/NumberLocale.h"
#include "exchange/frmImport.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/CompositionRoot.h"
#include "shell/FileDialogs.h"
#include "shell/tests/ShellFixture.h"
#include "shell/ui/FileDialogView.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "testsupport/DaySetup.h"
#include "testsupport/RecipeSteps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using vn::test::StartedProgram;

namespace {

namespace fs = std::filesystem;

constexpr int kGuideWidth = 880; // pixels: the help page's text column

std::string PictureFolder() {
    const char* chosen = std::getenv("VN_GUIDE_PICTURES");
    return chosen && *chosen ? chosen : VN_TEST_OUTPUT_DIR;
}

// How much of a picture is not its most common colour: a blank window is 0.
double InkShare(const QImage& image) {
    const QImage small = image.scaled(160, 120).convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) ++counts[small.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return 1.0 - static_cast<double>(most) / (small.width() * small.height());
}

// Scales the picture down to the guide's width, keeps it to a palette and writes it.
void Save(const QImage& picture, const std::string& name, double minimumInk = 0.02) {
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_GT(InkShare(picture), minimumInk) << name << " shows next to nothing";
    QImage shown = picture.width() > kGuideWidth
                       ? picture.scaledToWidth(kGuideWidth, Qt::SmoothTransformation)
                       : picture;
    shown = shown.convertToFormat(QImage::Format_RGB32)
                .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const std::string path = PictureFolder() + "/" + name;
    EXPECT_TRUE(shown.save(QString::fromStdString(path), "PNG", 9)) << path;
}

void Save(QWidget& widget, const std::string& name, double minimumInk = 0.02) {
    QApplication::processEvents();
    Save(widget.grab().toImage(), name, minimumInk);
}

// The widget at the size given, its layout settled first.
void SaveAtSize(QWidget& widget, QSize size, const std::string& name) {
    widget.resize(size);
    QTest::qWait(100);
    Save(widget, name);
}

// A pane taken out of the main window at the size given for its picture, then
// docked again.
void SaveFloating(QDockWidget& pane, QSize size, const std::string& name) {
    pane.setFloating(true);
    SaveAtSize(pane, size, name);
    pane.setFloating(false);
}

// A part of the widget at its own size (small text stays legible).
void SavePart(QWidget& widget, const QRect& part, const std::string& name) {
    QApplication::processEvents();
    Save(widget.grab(part).toImage(), name);
}

// A large picture of thin lines made small enough for the guide: each pixel
// the darkest of its block, so that the lines stay.
QImage DarkestOfBlocks(const QImage& large) {
    const QImage source = large.convertToFormat(QImage::Format_RGB32);
    const int block = (source.width() + kGuideWidth - 1) / kGuideWidth;
    QImage small(source.width() / block, source.height() / block, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int r = 255, g = 255, b = 255;
            for (int dy = 0; dy < block; ++dy)
                for (int dx = 0; dx < block; ++dx) {
                    const QRgb c = source.pixel(x * block + dx, y * block + dy);
                    if (qGray(c) < qGray(qRgb(r, g, b))) r = qRed(c), g = qGreen(c), b = qBlue(c);
                }
            small.setPixel(x, y, qRgb(r, g, b));
        }
    return small;
}

// The share of a picture's pixels of exactly one colour.
double ColourShare(const QImage& image, QRgb colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    long count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) count += (rgb.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return static_cast<double>(count) / (static_cast<double>(rgb.width()) * rgb.height());
}

QWidget* TopLevel(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

// The program on the offscreen screen, in a folder holding the day's files,
// as a fresh installation: no file-type rows, the least squares on.
class GuidePictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(p.started);
        vn::test::PrepareDayFolder(p.folder);
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(p.folder.root())); // file names as a script gives them
        window().resize(1180, 780);
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    void TearDown() override { QDir::setCurrent(previousFolder_); }

    std::string Here(const std::string& name) { return p.folder.root() + "/" + name; }
    frmAlphaView& window() { return *p.program->Window(); }
    QWidget& drawing() { return p.program->CadWidget(); }

    // The morning: the control, the raw file with its codes added to the
    // library, and the computations, whose window `during` looks at while it
    // is open (it is modal); then the drawing fills the view.
    void Import(const std::function<void(vn::compute::frmComputations&)>& during = {}) {
        p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
        p.run("importstn control.stn");
        p.run("import site.gsi");
        bool accepted = false;
        const vn::test::ModalAnswer computations =
            vn::test::AnswerNext<vn::compute::frmComputations>([&](vn::compute::frmComputations& window) {
                window.btnAdjust->click();
                window.btnLsq->click();
                if (during) during(window);
                window.btnAccept->click();
                accepted = true;
            });
        // A modal window after the computations window (the reprocess window
        // after the run) is closed.
        const vn::test::ModalAnswer after([&](QWidget&) { return accepted; },
                                          [](QWidget& window) { window.close(); },
                                          vn::test::ModalAnswer::Each::Every);
        p.run("comps");
        EXPECT_EQ(computations.Answers(), 1) << "the computations window opened once";
        p.run("ze");
        QApplication::processEvents();
    }

    // Runs a step written in the tests' recipe form ("brk << OK @ 5008,8053.2|...")
    // with its drawing picks and answers, as a headless run's pick and answer
    // files give them (the queues answer only while headless is set).
    void RunRecipe(const std::string& text) {
        const vn::test::RecipeStep step = vn::test::ParseRecipeStep(text);
        std::vector<vn::ui::Pick> picks;
        for (const vn::test::RecipePick& pick : step.picks) picks.push_back({pick.x, pick.y, pick.z});
        vn::ui::PickQueue::Instance().Set(picks);
        vn::ui::AnswerQueue::Instance().Set(step.answers);
        vn::ui::SetHeadless(true);
        p.run(step.line);
        vn::ui::SetHeadless(false);
        vn::ui::PickQueue::Instance().Clear();
        vn::ui::AnswerQueue::Instance().Clear();
        QApplication::processEvents();
    }
    // Runs a command that opens the window of the title (modal or not), lets
    // `look` see it once, then closes it. False when the window never showed.
    bool WhileOpen(const std::string& line, const QString& title, const std::function<void(QWidget&)>& look) {
        bool seen = false;
        const auto lookAndClose = [&](QWidget& shown) {
            seen = true;
            look(shown);
            shown.close();
        };
        // A modal window is looked at in its own loop, once it shows.
        const vn::test::ModalAnswer modal(
            [&](QWidget& shown) { return !seen && shown.windowTitle() == title; }, lookAndClose);
        p.run(line);
        if (!seen && QTest::qWaitFor([&] { return TopLevel(title) != nullptr; }, 3000))
            lookAndClose(*TopLevel(title));
        return seen;
    }
    // The dock of a pane by its title; null when not docked.
    QDockWidget* Pane(const QString& title) {
        for (QDockWidget* dock : window().findChildren<QDockWidget*>())
            if (dock->windowTitle() == title) return dock;
        return nullptr;
    }
    // The surface of the day: the bank's top as a breakline, the frame far off,
    // contours labelled.
    void Surface() {
        RunRecipe("brk @ 5008,8053.2|5018,8054.7|5028,8056.2|5038,8057.7|5048,8059.2|5058,8060.7|"
                  "5068,8062.2|5078,8063.7|5088,8065.2|5098,8066.7");
        vn::ModelSettings& model = vn::App().ProjectSettings.ModelSettings;
        model.dMargin = 100;
        model.bTRI = true;
        model.bCont = true;
        model.bContAnno = true;
        model.iContMethod = 1;
        model.dMajContour = 1.0;
        model.dMinContour = 0.25;
        p.run("tri");
        p.run("ze");
    }

    StartedProgram p{true};
    QString previousFolder_;
};

// Reduce and adjust: the computations window's diagram, coordinates and report.
TEST_F(GuidePictures, ComputationsWindow) {
    Import([&](vn::compute::frmComputations& w) {
        w.resize(900, 620);
        for (const auto& [tab, name] :
             {std::pair{7, "computations-coords.png"}, std::pair{8, "computations-diagram.png"},
              std::pair{9, "computations-lsq.png"}}) {
            w.SSTab1->setCurrentIndex(tab);
            QTest::qWait(100);
            Save(w, name);
        }
        p.warnings->onBox = [](vn::compute::frmComputationsTolFailures& box) {
            QTest::qWait(100);
            Save(box, "computations-warning.png");
        };
    });
    p.warnings->onBox = nullptr;
}

// The coded drawing: the day's strings, symbols and texts, and the layers.
TEST_F(GuidePictures, CodedDrawingAndLayers) {
    Import();
    p.run("codes"); // each point's field code beside it
    Save(drawing(), "drawing-day.png");
    Save(window(), "main-window-day.png");
    QDockWidget* grids = Pane("Grids");
    ASSERT_NE(grids, nullptr);
    SaveFloating(*grids, {560, 520}, "raw-grid-grouped.png");
    EXPECT_TRUE(WhileOpen("featlib", "Feature Library", [](QWidget& library) {
        SaveAtSize(library, {820, 560}, "library-editor.png");
    }));
    p.run("layers");
    QWidget* layers = TopLevel("Visability Control");
    ASSERT_NE(layers, nullptr);
    Save(*layers, "layers-window.png");
    layers->close();
}

// Surfaces: the triangles, the contours with their labels, the cut and fill
// against a design platform, and the sections view.
TEST_F(GuidePictures, SurfaceContoursAndSections) {
    Import();
    Surface();
    Save(drawing(), "surface-contours.png");

    // Tadpoles on the slope falling north from the bank's top, their heads at the top.
    RunRecipe(
        "tadpole @ "
        "5015,8055.2|5015,8062.2|5025,8056.8|5025,8063.8|5035,8058.2|5035,8065.2|5045,8059.8|5045,8066.8|5055"
        ",8061.2|5055,8068.2|5065,8062.8|5065,8069.8|5075,8064.2|5075,8071.2|5085,8065.8|5085,8072.8");
    p.program->CAD().Views().ZoomWindow(5000, 8040, 5100, 8085);
    QApplication::processEvents();
    Save(drawing(), "surface-tadpoles.png");
    p.run("tadpoledelete");
    p.run("ze");

    // The design platform as the second surface, and the volume between.
    RunRecipe("drawbnd << 43.6 @ 5030,8015|5090,8015|5090,8045|5030,8045");
    p.run("ivol");
    p.run("toolshowiso");
    p.run("toolshadingon");
    p.run("ze");
    QApplication::processEvents();
    const QImage cutAndFill = drawing().grab().toImage();
    EXPECT_GT(ColourShare(cutAndFill, qRgb(0, 255, 0)), 0.01) << "fill (green) on the platform's low side";
    EXPECT_GT(ColourShare(cutAndFill, qRgb(255, 0, 0)), 0.01) << "cut (red) on its high side";
    Save(cutAndFill, "surface-cut-fill.png");
    p.run("toolshowdtm");

    // Cross sections along the road's centre line.
    RunRecipe("xsect2 @ 5012,8040|5055,8046|5104,8062");
    p.run("xsectgoto 20");
    QDockWidget* sections = Pane("Sections View");
    ASSERT_NE(sections, nullptr);
    SaveFloating(*sections, {900, 420}, "sections-view.png");
}

// Roads and setting-out: the road from the day's alignment files in the road
// editor, the read-out in chainage and offset, the Setout Order window with
// its route over the drawing.
TEST_F(GuidePictures, RoadReadOutAndSetout) {
    Import();
    p.messages.answers = {vb::Yes, vb::Yes};
    p.run("roads");
    p.run("roads importxgd road.xgd");
    QDockWidget* roads = Pane("Roads");
    ASSERT_NE(roads, nullptr);
    SaveFloating(*roads, {900, 380}, "road-editor-day.png");
    p.run("coorddisplay");
    p.run("ze");
    QWidget& view = p.program->CadWidget().View();
    QTest::mouseMove(&view, view.rect().center());
    QTest::mouseMove(&view, view.rect().center() + QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(window().Coordinates()->text().contains(',')) << "the read-out shows chainage,offset";
    // The foot of the drawing (its "Z" and "ChOff" buttons) over the read-out:
    // the panes between them are put aside for the picture and back after.
    roads->hide();
    Pane("Command")->hide();
    QApplication::processEvents();
    const QPoint foot = view.mapTo(&window(), QPoint(0, view.height() - 70));
    SavePart(window(), QRect(foot.x(), foot.y(), window().width() - foot.x(), window().height() - foot.y()),
             "readout-chainage.png");
    Pane("Command")->show();
    roads->show();

    p.run("roads tab 2");
    p.run("roads build");
    p.run("roads commit");
    p.run("export");
    QWidget* order = TopLevel("Setout Order");
    ASSERT_NE(order, nullptr);
    Save(*order, "setout-order.png");
}

// Exchange: the import window's chooser over the day's files, and the
// drawing exported as a picture.
TEST_F(GuidePictures, ImportChooserAndExport) {
    fs::create_directories(Here("Monday"));
    for (const char* name : {"site.gsi", "site.job", "control.stn"})
        fs::copy_file(Here(name), Here(std::string("Monday/") + name));
    FileDialogRequest request{"Import Data using Master",
                              vn::exchange::frmImport::GetImportFilter(),
                              Here("Monday"),
                              {},
                              1,
                              true,
                              vn::shell::PlacesBarFromSettings()};
    const auto dialog = MakeFileDialog(&window(), request, vn::shell::ExtraDialog::Import, {});
    dialog->resize(820, 520);
    dialog->show();
    QTest::qWait(200);
    Save(*dialog, "import-chooser.png");
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->showPopup();
    QTest::qWait(200);
    Save(*types->view()->window(), "import-chooser-types.png");
    types->hidePopup();
    dialog->close();

    Import();
    p.run("exportjpg day.jpg");
    Save(DarkestOfBlocks(QImage(QString::fromStdString(Here("day.jpg")))), "export-day-jpg.png");
}

// A script run in the window: its commands' feedback under the command line.
TEST_F(GuidePictures, ScriptFeedback) {
    const std::string script = p.write("first-day.scr", "new\r\nimport site.job\r\nexportxyz site.xyz\r\n");
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes};
    std::string path = script;
    p.alpha().RunScript(path);
    QDockWidget* command = Pane("Command");
    ASSERT_NE(command, nullptr);
    SavePart(*command, QRect(0, 0, std::min(command->width(), 640), command->height()),
             "script-feedback.png");
}

} // namespace

// One QApplication for the run, on the offscreen platform, numbers in the C form.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vn::KeepNumbersInCForm();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
