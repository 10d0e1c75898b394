// The serial link over a pseudo-terminal pair (socat): our side opened through
// QtSerialPort as the instrument's port, the other side written as the
// instrument would. Split messages, a 10,000-message soak, a vanishing port;
// then both windows on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cad/ui/CADctrlWidget.h"
#include "compute/tests/AtsMessagesTest.h"
#include "compute/ui/QtAtsPort.h"
#include "compute/ui/frmATSWindow.h"
#include "compute/ui/frmATScomsWindow.h"
#include "compute/ui/frmExternalCoordsPane.h"
#include "core/ProjectArchive.h"
#include "platform/grid/Grid.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

namespace vn::compute {
namespace {

using test::AtsMessage;

// socat joining two pseudo-terminals, linked as <folder>/ours and <folder>/theirs.
class PtyPair {
public:
    // The two path strings are declared before the process, so they are ready when its arguments
    // are built from them. Raw mode with echo off passes the bytes through unchanged and keeps
    // them from being sent back to the writer.
    explicit PtyPair(const std::string& folder) : ours(folder + "/ours"), theirs(folder + "/theirs") {
        socat_.start("socat", {"pty,raw,echo=0,link=" + QString::fromStdString(ours),
                               "pty,raw,echo=0,link=" + QString::fromStdString(theirs)});
        // socat makes the links some time after it starts, so they are polled for up to 200 x 20
        // ms = 4 s. If they never appear, the open below fails and Ready() returns false.
        for (int i = 0; i < 200 && !(std::filesystem::exists(ours) && std::filesystem::exists(theirs)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        instrument_ = ::open(theirs.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PtyPair() {
        if (instrument_ >= 0) ::close(instrument_);
        Kill();
    }
    bool Ready() const { return instrument_ >= 0; }
    // A write may take only part of the bytes, so the rest is offered again from where it ended.
    // An error ends the sending without a report, and the test then sees it as measurements that
    // did not arrive.
    void Send(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(instrument_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits for the process to end, for 2 s at most, so that it is gone before the QProcess is
    // destroyed.
    void Kill() {
        socat_.kill();
        socat_.waitForFinished(2000);
    }
    // From another thread: the signal only (the process object belongs to the test's thread).
    void Unplug() const { ::kill(static_cast<pid_t>(socat_.processId()), SIGKILL); }

    const std::string ours, theirs;

private:
    QProcess socat_;
    int instrument_ = -1;
};

struct Received {
    std::vector<AtsMeasurement> measurements;
    std::vector<std::string> messages;
};

// The members build on one another in the order they are declared: the folder holds the links, the
// pair makes them, the port opens one and the link uses the port. They are destroyed in the
// reverse order, so the link goes before the port it reads.
class AtsLinkTest : public ::testing::Test {
protected:
    AtsLinkTest() : pty(folder.root()) {}

    // Listens until `enough` measurements arrived (or 60 s passed).
    void ListenFor(std::size_t enough) {
        AtsLinkHost host;
        host.newData = [this](const AtsMeasurement& m) { received.measurements.push_back(m); };
        host.message = [this](const std::string& text) { received.messages.push_back(text); };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // listen() blocks the test's thread, so the only way to end it from here is this hook,
        // which it calls while it waits. A lost port ends it without the hook's help.
        host.yield = [this, enough, deadline] {
            if (received.measurements.size() >= enough || std::chrono::steady_clock::now() > deadline)
                link->Stop();
        };
        // The link is stored in the member before listen() starts, because the yield hook reaches
        // it through that member.
        link = std::make_unique<frmATScoms>(port, host);
        link->listen();
    }

    vn::test::TempAppFolder folder;
    PtyPair pty;
    QtAtsPort port{pty.ours};
    Received received;
    std::unique_ptr<frmATScoms> link;
};

// The digits carry no decimal point: the angles are read with six places, so 1234567 gives
// 1.234567, and the distance with three, so 0012345 gives 12.345.
const std::string kMessage = AtsMessage("00001", "1234567", "1570796", "0012345");

TEST_F(AtsLinkTest, MessageSplitOverTwoReadsGivesOneMeasurement) {
    ASSERT_TRUE(pty.Ready());
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    // The sending needs its own thread because ListenFor blocks this one. The 150 ms pause lets
    // the first seven bytes be read alone, so the reader has to keep them until the rest comes.
    std::thread instrument([this] {
        pty.Send(kMessage.substr(0, 7));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty.Send(kMessage.substr(7));
    });
    ListenFor(1);
    instrument.join();
    ASSERT_EQ(received.measurements.size(), 1u);
    EXPECT_DOUBLE_EQ(received.measurements[0].ha, 1.234567);
    EXPECT_DOUBLE_EQ(received.measurements[0].va, 1.570796);
    EXPECT_DOUBLE_EQ(received.measurements[0].sd, 12.345);
    EXPECT_EQ(link->txtStatus, "00001");
}

TEST_F(AtsLinkTest, SoakOfTenThousandMessagesLosesNone) {
    ASSERT_TRUE(pty.Ready());
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    constexpr int kCount = 10000;
    std::thread instrument([this] {
        std::string burst;
        // The message number is sent as the distance, so each one can be told apart: message 42
        // goes out as 0000042 and has to come back as 0.042. The buffer holds exactly seven digits
        // and the closing zero.
        for (int i = 0; i < kCount; ++i) {
            char sd[8];
            std::snprintf(sd, sizeof sd, "%07d", i);
            burst += AtsMessage("00001", "1234567", "1570796", sd);
            // Messages go out in blocks of a little over 4000 bytes, so one read may end in the
            // middle of a message or hold several of them. What is left after the loop is sent
            // below it.
            if (burst.size() > 4000) {
                pty.Send(burst);
                burst.clear();
            }
        }
        pty.Send(burst);
    });
    ListenFor(kCount);
    instrument.join();
    ASSERT_EQ(received.measurements.size(), static_cast<std::size_t>(kCount));
    // Comparing by position catches a message read twice or out of order, which the count alone
    // would not show.
    for (int i = 0; i < kCount; ++i) ASSERT_DOUBLE_EQ(received.measurements[i].sd, i / 1000.0) << i;
}

TEST_F(AtsLinkTest, PortVanishingEndsTheListeningWithAMessage) {
    ASSERT_TRUE(pty.Ready());
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    // The 300 ms give the one message time to be read before the pair is killed, so the loss of
    // the port is what ends the listening.
    std::thread instrument([this] {
        pty.Send(kMessage);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pty.Unplug();
    });
    // A thousand measurements can never arrive here, so the count cannot end the loop. Without the
    // loss being noticed it would run until the 60 s limit.
    ListenFor(1000);
    instrument.join();
    EXPECT_EQ(received.measurements.size(), 1u);
    EXPECT_TRUE(link->portLost);
    ASSERT_EQ(received.messages.size(), 1u);
    EXPECT_NE(received.messages[0].find("lost"), std::string::npos);
}

TEST_F(AtsLinkTest, ReplyWithoutTheEndByteWaitsUntilStopped) {
    ASSERT_TRUE(pty.Ready());
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    int polls = 0;
    AtsLinkHost host;
    // The fifth poll stops the wait. Reaching five shows that SendString was still waiting for the
    // reply to end and did not take the bare "OK" as complete.
    host.yield = [&] {
        if (++polls == 5) link->Stop();
    };
    link = std::make_unique<frmATScoms>(port, host);
    // The reply is written before the command so that it already lies in the port when the waiting
    // begins, and no second thread is needed.
    pty.Send("OK");
    link->SendString("ATH0");
    EXPECT_GE(polls, 5);
    EXPECT_EQ(link->txtConversation.substr(0, 7), ">>>ATH0");
}

TEST(AtsWindows, RecorderAndLinkOnScreen) {
    vn::test::TempAppFolder folder;
    AtsRecorderHost host;
    int row = 0;
    // The fake host only counts rows, so the first point recorded gets row 1; the cell texts are
    // dropped.
    host.newRawRow = [&row] { return ++row; };
    host.setRawCell = [](int, const std::string&, const std::string&) {};
    frmATSWindow window(host, AtsFiles{folder.root(), "", folder.root(), folder.root(), false});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.btnStartStop(), Qt::LeftButton);
    window.Recorder().NewATSdata(false, 1000.5, 2000.25, 12.125);
    EXPECT_EQ(window.btnStartStop()->text(), "&Stop Recording");
    EXPECT_EQ(window.windowTitle(), "1");
    const QString out = QString(VN_TEST_OUTPUT_DIR) + "/";
    window.grab().save(out + "ats-control.png");

    QTest::mouseClick(window.btnATSON(), Qt::LeftButton);
    ASSERT_NE(window.Link(), nullptr);
    // The conversation and status are set by hand, so that the link window has something to show
    // in the screenshot without an instrument.
    window.Link()->Link().txtConversation = ">>>+++\r\n<<<OK\x04\r\n";
    window.Link()->Link().txtStatus = "00001";
    window.Link()->Refresh();
    window.Link()->grab().save(out + "ats-link.png");
    // The first close request only stops the link; the second closes it.
    EXPECT_FALSE(window.Link()->close());
    EXPECT_TRUE(window.Link()->Link().Stopped());
    EXPECT_TRUE(window.Link()->close());
}

} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

// Without windows the recorder reads its simulation only: with none set up,
// no simulation file, or no start trigger, "startats" records nothing and
// fails saying why, before its new project replaces the one open (the sound
// twin of each, the simulation recorded, is the test below).
TEST(AtsCommand, HeadlessWithNothingToRecordFailsBeforeANewProject) {
    // Each case takes away one of the three things needed, the setting, the simulation file or the
    // trigger, and leaves the other two in place. The reason told therefore has to name the one
    // that is gone.
    struct Case {
        const char* settings;
        bool simulation, trigger;
        const char* told;
    };
    const Case cases[] = {
        {"", true, true, "ATS: 0 points recorded: no instrument is linked"},
        {"[ATS]\r\nSIM=1\r\n", false, true, "sample.xyz is missing or empty"},
        {"[ATS]\r\nSIM=1\r\n", true, false, "Start.txt is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        vn::test::TempAppFolder folder;
        folder.write("config/varnel/varnel.ini", c.settings);
        if (c.simulation) folder.write("data/sample.xyz", "1,1000.000,2000.000,50.000\r\n");
        if (c.trigger) folder.write("data/DM-cal/Start.txt", "1");
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/startats");
        EXPECT_EQ(run.status, 1) << run.output << run.errors;
        // The common beginning of the message and the case's own reason are looked for separately,
        // since two of the reasons hold only the later part.
        EXPECT_NE(run.output.find("startats failed: ATS: 0 points recorded: "), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("no new project was started"), std::string::npos) << run.output;
        // The run's archive must not exist, which shows that the command failed before it saved
        // anything.
        EXPECT_FALSE(std::filesystem::exists(folder.dataRoot() + "/ATSrun.VN5"));
    }
}

TEST(AtsCommand, HeadlessRunRecordsTheSimulationAndSavesTheRun) {
    vn::test::TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[ATS]\r\nSIM=1\r\n");
    // The second position is stationary (1 cm from the first); the third moves on.
    folder.write("data/sample.xyz", "1,1000.000,2000.000,50.000\r\n2,1000.010,2000.000,50.000\r\n"
                                    "3,1005.000,2000.000,50.100\r\n4,1010.000,2001.000,50.200\r\n");
    // The result file lies outside the data folder and is reached only through the path written
    // into 3D-Name.txt.
    const std::string result = folder.write("outside/run.dat", "calibrated");
    folder.write("data/DM-cal/Start.txt", "1");
    folder.write("data/DM-cal/3D-Name.txt", result + "\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/startats");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("ATS: 3 points recorded, saved as " + folder.dataRoot() + "/ATSrun.VN5"),
              std::string::npos)
        << run.output;
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.dataRoot() + "/ATSrun.VN5", saved);
    vn::grid::Grid raw;
    raw.LoadGrid(saved + "/RAW.GRD");
    std::vector<std::string> recorded;
    // Row 0 is the heading. Each row is joined into one text, so a wrong code and a wrong position
    // both show in a single comparison.
    for (int r = 1; r < raw.Rows(); ++r)
        recorded.push_back(raw.TextMatrix(r, raw.Columns().Index("4")) + " " +
                           raw.TextMatrix(r, raw.Columns().Index("373839")));
    // Four positions give three rows, because the second is only 0.010 from the first. The first
    // row recorded has the code "RAIL+" and those after it "RAIL".
    EXPECT_EQ(recorded,
              (std::vector<std::string>{"RAIL+ 1000.000,2000.000,50.000", "RAIL 1005.000,2000.000,50.100",
                                        "RAIL 1010.000,2001.000,50.200"}));
}

} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

// The external coordinate source pane: typing the message starts and stops the
// refresh; a refresh marks the position with one circle over the drawing.
TEST(ExternalCoordsPane, MessageDrivesTheTimerAndTheCursorCircle) {
    vn::test::TempAppFolder folder;
    cad::CADctrlWidget cad;
    frmExternalCoords logic;
    // With no parent the test owns the pane. It is declared after the drawing and the logic, so it
    // is destroyed before the objects it refers to.
    std::unique_ptr<frmExternalCoordsPane> pane(MakeExternalCoordsPane(logic, cad, nullptr));
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QTest::keyClicks(pane->txtE(), "1005.25");
    QTest::keyClicks(pane->txtN(), "2003.5");
    QTest::keyClicks(pane->txtZ(), "10.1");
    // The message is typed last, so the coordinates are complete when its final letter starts the
    // timer.
    QTest::keyClicks(pane->txtMsg(), "SCS Initialised");
    EXPECT_TRUE(pane->TmrRefresh().isActive());
    // Called twice at the same position: the second call has to take the first circle away, or two
    // arcs would be left in the overlay.
    logic.RefreshPosition();
    logic.RefreshPosition();
    const auto& arcs = cad.View().Transient().arcs;
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0].centre.x, 1005.25);
    EXPECT_DOUBLE_EQ(arcs[0].centre.y, 2003.5);
    EXPECT_DOUBLE_EQ(arcs[0].radius, 0.1);
    pane->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/external-coords.png");
    // One letter less makes the message "SCS Initialise", which no longer matches, so the timer
    // stops.
    QTest::keyClick(pane->txtMsg(), Qt::Key_Backspace);
    EXPECT_FALSE(pane->TmrRefresh().isActive());
}

} // namespace
} // namespace vn::compute
