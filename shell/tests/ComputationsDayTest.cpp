// The computations window over the morning's field data (testdata/day: the
// control station file and the GSI raw file imported), opened by "comps" on
// the offscreen screen: Adjust fills the traverse results, LSq the
// least-squares tables, and the report tab builds the report. Screenshots of
// the three pages are written beside the test output.
#include "ShellFixture.h"
#include "compute/ui/frmComputations.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "drawing/ui/frmReprocessView.h"
#include "shell/ui/frmAlphaView.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

using vn::test::StartedProgram;

namespace {

std::string DayFile(const char* name) {
    return std::string(VN_SOURCE_TREE) + "/testdata/day/" + name;
}

TEST(ComputationsDay, AdjustAndLsqFillThePagesOfTheDaysControl) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
    p.run("importstn " + DayFile("control.stn"));
    p.run("import " + DayFile("site.gsi"));

    QString results, lsq, report;
    bool cancelled = false;
    const vn::test::ModalAnswer computations =
        vn::test::AnswerNext<vn::compute::frmComputations>([&](vn::compute::frmComputations& window) {
            const auto shot = [&](int tab, const char* name) {
                window.SSTab1->setCurrentIndex(tab);
                QTest::qWait(50);
                window.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
            };
            window.btnAdjust->click();
            results = window.wwwTravResults->toPlainText();
            shot(6, "computations_day_results.png");
            window.btnLsq->click();
            lsq = window.wwwLSQ->toPlainText();
            shot(9, "computations_day_lsq.png");
            shot(10, "computations_day_report.png");
            report = window.wwwReport->toPlainText();
            window.btnCancel->click();
            cancelled = true;
        });
    // A modal window after the computations window (the reprocess window
    // after the run) is closed.
    const vn::test::ModalAnswer after([&](QWidget&) { return cancelled; },
                                      [](QWidget& window) { window.close(); },
                                      vn::test::ModalAnswer::Each::Every);
    p.run("comps");
    EXPECT_TRUE(computations.Answered());
    EXPECT_FALSE(results.trimmed().isEmpty()) << "the traverse results page";
    EXPECT_TRUE(lsq.contains("Computed Coordinates and Error Ellipses")) << lsq.toStdString();
    EXPECT_TRUE(lsq.contains("Computed Heights")) << lsq.toStdString();
    EXPECT_TRUE(report.contains("SETTINGS")) << report.toStdString();
    EXPECT_TRUE(report.contains("Least Squares"));
}

// Accept in the window ends "comps" with the reprocess wizard, preset to
// re-coordinate the shots from the accepted control and redraw them from the
// features: its Go runs that reprocess.
TEST(ComputationsDay, AcceptEndsWithTheReprocessWizardPresetToMoveTheShots) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
    p.run("importstn " + DayFile("control.stn"));
    p.run("import " + DayFile("site.gsi"));

    const vn::test::ModalAnswer computations =
        vn::test::AnswerNext<vn::compute::frmComputations>([&](vn::compute::frmComputations& window) {
            p.warnings->texts.clear();
            window.btnAccept->click(); // the warning box's summary answered "Accept"
        });
    p.run("comps");
    EXPECT_TRUE(computations.Answered());
    ASSERT_FALSE(p.warnings->texts.empty());
    EXPECT_TRUE(p.warnings->texts[0].starts_with("HORIZONTAL DISTANCES")) << p.warnings->texts[0];
    drawing::frmReprocessView* wizard = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = dynamic_cast<drawing::frmReprocessView*>(top); shown && shown->isVisible())
            wizard = shown;
    ASSERT_NE(wizard, nullptr) << "the reprocess wizard follows the accepted computations";
    EXPECT_TRUE(wizard->Form().chkReCoord) << "the shots re-coordinated from the accepted control";
    EXPECT_EQ(wizard->Form().source, drawing::frmReprocess::Source::Features);
    wizard->resize(620, 220);
    QTest::qWait(50);
    wizard->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/computations_day_reprocess_wizard.png");
    const QPointer<drawing::frmReprocessView> open(wizard);
    for (int question = 0; question < 3; ++question) wizard->Next(); // the presets, then Go
    EXPECT_TRUE(open.isNull() || !open->isVisible()) << "Go closes the wizard";
    const std::string log = p.commandLog();
    const std::size_t comps = log.find("Command Executed : comps");
    ASSERT_NE(comps, std::string::npos) << log;
    EXPECT_NE(log.find("Command Executed : reprocess", comps), std::string::npos) << log;
}

// The wizard closed without Go (its close box, Escape) after Accept: the
// stations are written back and the shots are not moved, so the user is told
// so and how to move them ("reprocess"); no reprocess runs. Headless, "comps"
// with its answers runs the wizard's Go itself.
TEST(ComputationsDay, TheWizardClosedWithoutGoSaysTheShotsWereNotMoved) {
    const auto closings = std::to_array<std::pair<const char*, std::function<void(QDialog&)>>>({
        {"close box", [](QDialog& wizard) { wizard.close(); }},
        {"Escape", [](QDialog& wizard) { QTest::keyClick(&wizard, Qt::Key_Escape); }},
    });
    for (const auto& [how, closeWizard] : closings) {
        SCOPED_TRACE(how);
        StartedProgram p(true);
        ASSERT_TRUE(p.started);
        VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
        p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
        p.run("importstn " + DayFile("control.stn"));
        p.run("import " + DayFile("site.gsi"));
        const vn::test::ModalAnswer computations = vn::test::AnswerNext<vn::compute::frmComputations>(
            [&](vn::compute::frmComputations& window) { window.btnAccept->click(); });
        p.run("comps");
        ASSERT_TRUE(computations.Answered());
        drawing::frmReprocessView* wizard = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<drawing::frmReprocessView*>(top); shown && shown->isVisible())
                wizard = shown;
        ASSERT_NE(wizard, nullptr);
        p.messages.messages.clear();
        closeWizard(*wizard);
        QTest::qWait(50);
        ASSERT_EQ(p.messages.messages.size(), 1u);
        const std::string told = p.messages.messages[0].prompt;
        EXPECT_NE(told.find("not coordinated again"), std::string::npos) << told;
        EXPECT_NE(told.find("\"reprocess\""), std::string::npos) << told;
        const std::string log = p.commandLog();
        EXPECT_EQ(log.find("Command Executed : reprocess", log.find("Command Executed : comps")),
                  std::string::npos)
            << "closed without Go, nothing reprocessed";
    }
}

// The computations cancelled in their window change nothing the project
// keeps: closing the saved project after them asks no save question.
TEST(ComputationsDay, CancelledComputationsLeaveNothingToSave) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes, vb::Yes, vb::Yes};
    p.run("importstn " + DayFile("control.stn"));
    p.run("import " + DayFile("site.gsi"));
    p.run("saveas " + p.folder.root() + "/Site.VN5");
    ASSERT_EQ(vn::App().strProjectFile, p.folder.root() + "/Site.VN5");

    const vn::test::ModalAnswer computations =
        vn::test::AnswerNext<vn::compute::frmComputations>([&](vn::compute::frmComputations& window) {
            window.btnAdjust->click();
            window.btnCancel->click();
        });
    p.run("comps");
    ASSERT_TRUE(computations.Answered());
    EXPECT_NE(p.alpha().Status().FeedBack().find("Computations cancelled"), std::string::npos);
    p.messages.messages.clear();
    p.messages.answers = {vb::Cancel}; // were it asked, the project would stay open
    p.run("close");
    for (const auto& message : p.messages.messages) EXPECT_NE(message.prompt, "Do you want to Save ?");
    EXPECT_NE(vn::App().strProjectFile, p.folder.root() + "/Site.VN5") << "closed without a question";
}

} // namespace
