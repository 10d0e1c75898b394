// Text typed at a waiting pick on screen, as a user types it into the command
// line of the day's project: a word, a number with a letter after it, a level
// that is no number. Each is refused, said in the feedback, and the pick waits
// on; Escape then ends the command, and nothing was added: no survey point
// (Survey Point), no section line (Section Along a Line).
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/VbNumberFields.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "shell/ClickModes.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/frmGrids.h"
#include "survey/ui/usrText.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/PickAnswers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using vn::test::StartedProgram;

class TypedPointsOnScreen : public testing::Test {
protected:
    TypedPointsOnScreen() : p(true), cad(p.program->CadWidget()) {
        for (const char* name : {"control.stn", "site.gsi"})
            std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + name),
                                       p.folder.root() + "/" + name);
        const vn::test::ProgramRun run = vn::test::RunScenario(p.folder, "day/import");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        p.run("open " + p.folder.root() + "/Day.VN5");
        window = p.ShowWindow(1000, 800);
        EXPECT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        p.run("ze");
        EXPECT_TRUE(p.CommandLineFocused()) << "the start-up's timer did not focus the command line";
    }
    QLineEdit* CommandLine() { return p.program->StatusPane()->utxtStatus().txtbox(); }

    // Types the command at the command line, then each text at the pick that
    // waits for it, once it waits (a pop-up list on the way takes its first
    // entry); once all are typed, Escape ends the pick waiting then. Returns
    // when the command has ended; a screenshot of the window is taken at the
    // last pick. A pick or list left waiting fails the test naming it.
    void RunTyping(const QString& command, const std::deque<QString>& texts, const std::string& screenshot) {
        const vn::test::ModalAnswer lists = vn::test::AnswerEvery<QMenu>([](QMenu& menu) {
            ASSERT_FALSE(menu.actions().isEmpty()) << "an empty list";
            menu.setActiveAction(menu.actions().front());
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        vn::test::PickAnswers picks(cad.View().Input());
        // A refused text leaves the pick waiting: each next text goes to the
        // pick waiting once the last one's keys are handled.
        for (const QString& text : texts)
            picks.Then(
                [this, text] {
                    CommandLine()->setFocus();
                    QTest::keyClicks(CommandLine(), text);
                    QTest::keyClick(CommandLine(), Qt::Key_Return);
                },
                false);
        picks.Then([this, screenshot] {
            window->grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/" + screenshot));
            QTest::keyClick(&cad.View(), Qt::Key_Escape);
        });
        CommandLine()->setFocus();
        QTest::keyClicks(CommandLine(), command);
        QTest::keyClick(CommandLine(), Qt::Key_Return); // returns once the command has ended
        EXPECT_TRUE(picks.Done()) << "not every text was typed";
        EXPECT_FALSE(cad.View().Input().Waiting());
    }

    StartedProgram p;
    cad::CADctrlWidget& cad;
    frmAlphaView* window = nullptr;
};

TEST_F(TypedPointsOnScreen, AWordOrALevelThatIsNoNumberIsRefusedAndNothingIsAdded) {
    const char* const refused[] = {
        "Typed point refused: \"abc\" is no point (type easting,northing[,level], or U, D, L or R and a "
        "distance)",
        "Typed point refused: \"1x\" is no point (type easting,northing[,level], or U, D, L or R and a "
        "distance)",
        "Typed point refused: the level \"zz\" is not a number (type easting,northing[,level])",
    };
    const struct {
        const char* command;
        std::deque<QString> texts; // a sound first point of a line, then the refused texts
    } commands[] = {
        {"surveypt", {"abc", "1x", "5050,8050,zz"}},
        {"xsect", {"5030,8015", "abc", "1x", "5050,8050,zz"}},
    };
    frmGrids& grids = p.program->Grids();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const int rows = grids.gridRAW.Rows();
        const std::size_t entities = cad.Control().Drawing().Model().entities.Count();
        std::string fed; // the feedback lines of the command
        p.alpha().Status().echo = [&fed](const std::string& line) { fed += line + "\n"; };
        RunTyping(c.command, c.texts, std::string("VN51-typed-point-refused-") + c.command + ".png");
        p.alpha().Status().echo = nullptr;
        std::size_t at = 0;
        for (const char* told : refused) {
            at = fed.find(told, at);
            EXPECT_NE(at, std::string::npos) << told << "\n" << fed;
        }
        EXPECT_EQ(fed.find("SURVEY PT Added"), std::string::npos) << fed;
        EXPECT_EQ(grids.gridRAW.Rows(), rows) << "no survey point added";
        EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), entities) << "nothing drawn";
        EXPECT_EQ(CommandLine()->text(), "");
    }
    EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
}

} // namespace
namespace {

// The line of the drawing's layer entities, each within the coordinates' reach.
bool AllWithinReach(const cadengine::Document& drawing, const std::string& layer) {
    for (const auto& e : drawing.Model().entities) {
        if (e->layer != layer) continue;
        const cadengine::Box box = e->Bounds(&drawing);
        for (const double v : {box.lo.x, box.lo.y, box.hi.x, box.hi.y})
            if (std::fabs(v) > vb::kLargestCoordinate) return false;
    }
    return true;
}

// A point a million kilometres off typed into a long section is refused,
// naming it, and the pick waits on; the sound point typed next is taken, and
// the section runs between the two sound points.
TEST_F(TypedPointsOnScreen, APointBeyondTheCoordinatesReachIsRefusedASoundOneIsTaken) {
    std::string fed;
    p.alpha().Status().echo = [&fed](const std::string& line) { fed += line + "\n"; };
    RunTyping("lsect", {"5030,8015", "999000000,8015", "5100,8015"}, "VN51-typed-point-beyond-reach.png");
    p.alpha().Status().echo = nullptr;
    EXPECT_NE(fed.find("Typed point refused: the easting \"999000000\" is out of range (coordinates reach "
                       "100000000 m) (type easting,northing[,level])"),
              std::string::npos)
        << fed;
    EXPECT_NE(fed.find("Long section: "), std::string::npos) << "the sound points make the section\n" << fed;
    EXPECT_TRUE(AllWithinReach(cad.Control().Drawing(), "$XSECT"));
    EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
}

// A project saved holding an entity beyond the reach (from before the rule)
// opens on the site, as the drawing without it does, saying what it left out; the entity is picked (its
// highlight drawn at once) and erased.
TEST_F(TypedPointsOnScreen, AnEntityBeyondTheReachIsLeftOutOfTheOpeningViewAndCanBeErased) {
    const cadengine::Box site = cad.Control().Drawing().Extents();
    ASSERT_FALSE(site.IsEmpty());
    const std::string far = p.program->CAD().CREATEline({5030, 8015}, {999000000, 8015}, "$XSECT", 1);
    p.run("saveas " + p.folder.root() + "/Far.VN5");
    std::string fed;
    p.alpha().Status().echo = [&fed](const std::string& line) { fed += line + "\n"; };
    p.run("open " + p.folder.root() + "/Far.VN5");
    p.alpha().Status().echo = nullptr;
    QTest::qWait(50);
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-opened-with-an-entity-beyond-reach.png");
    // The site fills the view, as it does without the far line.
    const cadengine::ViewState view = cad.View().Transform().View();
    EXPECT_TRUE(site.ContainsPlan(view.target));
    EXPECT_LT(view.height, 2 * std::max(site.hi.x - site.lo.x, site.hi.y - site.lo.y));
    EXPECT_NE(fed.find("Left out of the view: 1 entity beyond the coordinates' reach (100000000 m), on layer "
                       "$XSECT"),
              std::string::npos)
        << fed;

    p.run("cadselect"); // picks take the drawing's entities
    cad.View().ZoomWindow({5020, 8005, 0}, {5060, 8025, 0});
    QTest::qWait(50);
    const cadengine::PixelPoint on = cad.View().WorldToPixel({5040, 8015, 0});
    QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier, QPoint(int(on.x), int(on.y)));
    ASSERT_EQ(cad.Control().Selection().GetSelectionInfo("HANDLE"), far) << "the far line picked";
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-entity-beyond-reach-picked.png");
    QTest::keyClick(&cad.View(), Qt::Key_Delete);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(far), nullptr) << "the far line erased";
    EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
}

// A section line picked far out, yet within the reach (to E 99,000,000), and
// saved with the project: the project opens on its survey, not at a scale at
// which nothing can be picked, and the line, where it shows, is picked by the
// default survey selection and erased with the Delete key.
TEST_F(TypedPointsOnScreen, AProjectOpensOnItsSurveyAndAFarSectionLineIsErasedWhereItShows) {
    const cadengine::Box site = cad.Control().Drawing().Extents();
    ASSERT_FALSE(site.IsEmpty());
    const std::string far = p.program->CAD().CREATEline({5030, 8015}, {99000000, 8015}, "$XSECT", 1);
    p.run("saveas " + p.folder.root() + "/Long.VN5");
    p.run("open " + p.folder.root() + "/Long.VN5");
    QTest::qWait(50);
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-opened-with-a-far-section-line.png");
    const cadengine::ViewState view = cad.View().Transform().View();
    EXPECT_TRUE(site.ContainsPlan(view.target));
    EXPECT_LT(view.height, 2 * std::max(site.hi.x - site.lo.x, site.hi.y - site.lo.y));

    ASSERT_EQ(p.program->Root().Clicks().ClickMode, vn::shell::kSurveySelect);
    const cadengine::PixelPoint on = cad.View().WorldToPixel({5090, 8015, 0}); // no survey point near
    QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier, QPoint(int(on.x), int(on.y)));
    ASSERT_EQ(cad.Control().Selection().GetSelectionInfo("HANDLE"), far) << "the far line picked";
    QTest::keyClick(&cad.View(), Qt::Key_Delete);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(far), nullptr) << "the far line erased";
    window->grab().save(VN_TEST_OUTPUT_DIR "/VN51-far-section-line-erased.png");
    EXPECT_TRUE(p.log.errorBoxes.empty()) << p.log.errorBoxes.front();
}

} // namespace
