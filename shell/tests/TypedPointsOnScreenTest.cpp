// Text typed at a waiting pick on screen, as a user types it into the command
// line of the day's project: a word, a number with a letter after it, a level
// that is no number. Each is refused, said in the feedback, and the pick waits
// on; Escape then ends the command, and nothing was added: no survey point
// (Survey Point), no section line (Section Along a Line).
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/frmGrids.h"
#include "survey/ui/usrText.h"
#include "testsupport/HeadlessRun.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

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
        QTest::qWait(600); // the general timer focuses the command line
    }
    QLineEdit* CommandLine() { return p.program->StatusPane()->utxtStatus().txtbox(); }

    // Types the command at the command line, then each text at the pick that
    // waits for it (a pop-up list on the way takes its first entry); once all
    // are typed, Escape ends the pick waiting then. Returns when the command has
    // ended; a screenshot of the window is taken at the last pick.
    void RunTyping(const QString& command, std::deque<QString> texts, const std::string& screenshot) {
        QTimer noHang; // the pick ends by itself should the keys never reach it
        noHang.setSingleShot(true);
        QObject::connect(&noHang, &QTimer::timeout, [&] { cad.View().Input().EndInput(); });
        noHang.start(30000);
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                if (menu->actions().isEmpty()) return;
                menu->setActiveAction(menu->actions().front());
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            // A pass of the pick that has just begun: the line holds the prompt alone.
            if (!cad.View().Input().Waiting() || CommandLine()->text() != "XYZ:") return;
            if (texts.empty()) {
                window->grab().save(
                    QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/" + screenshot));
                typist.stop();
                QTest::keyClick(&cad.View(), Qt::Key_Escape);
                return;
            }
            CommandLine()->setFocus();
            QTest::keyClicks(CommandLine(), texts.front());
            texts.pop_front();
            QTest::keyClick(CommandLine(), Qt::Key_Return);
        });
        typist.start(20);
        CommandLine()->setFocus();
        QTest::keyClicks(CommandLine(), command);
        QTest::keyClick(CommandLine(), Qt::Key_Return); // returns once the command has ended
        typist.stop();
        EXPECT_TRUE(texts.empty()) << "not every text was typed";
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
