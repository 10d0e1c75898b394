// The road sent to a field controller: the calls the data-transfer engine
// receives, delivery failing into a controller file, and no engine at all.
#include "tools/roads/RoadTransfer.h"
#include "RoadFixture.h"
#include "core/AppGlobals.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "exchange/TrimLink.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingTesselHost.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/frmRoads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;

// Both the recorded calls and the expected strings go through this, so the tests compare numbers
// as text to three decimals: 50.0 / 300 added to a bearing of 90 degrees reads 1.737 on either
// side.
std::string F(double v) {
    return vb::FormatFixed(v, 3);
}

// Records every call as text; answers success, or refuses the named call, and
// delivers (EndRoad) as told, pass by pass.
class RecordingLink final : public TrimLink {
public:
    // The call list is held by reference, so the fixture's record outlives the engine and gathers
    // the calls of each engine made. endAnswers gives one result per EndRoad. refuse is the
    // opening text of the call to turn down, and an empty one turns nothing down.
    RecordingLink(std::vector<std::string>& calls, std::vector<int> endAnswers, std::string refuse)
        : calls_(calls), endAnswers_(std::move(endAnswers)), refuse_(std::move(refuse)) {}
    // The comma records the call first and then answers 1. Only the link kind, as a number, and
    // the application text are kept.
    std::int32_t Connect(std::int64_t, TrimLinkKind kind, const std::string&, const std::string& app,
                         std::int32_t) override {
        return Say("Connect " + std::to_string(static_cast<int>(kind)) + " " + app), 1;
    }
    double GetDefaultRadius() override { return Say("GetDefaultRadius"), 1e6; }
    std::int32_t GetFile(std::string&) override { return 0; }
    std::int32_t BeginPoints() override { return 0; }
    void AddPoint(const std::string&, double, double, double, const std::string&) override {}
    void EndPoints() override {}
    void ClosePoints() override {}
    // The record keeps the argument order: chainage, northing, easting, bearing. A road starting
    // at (1000, 2000) therefore reads "2000.000 1000.000". The flag prints as 1 when sending to
    // the controller and 0 for the file pass.
    std::int32_t BeginRoad(bool send, const std::string& name, double c, double n, double e,
                           double b) override {
        return Answer("BeginRoad " + std::to_string(send) + " " + name + " " + F(c) + " " + F(n) + " " +
                      F(e) + " " + F(b));
    }
    std::int32_t AddStraight(double b, double l) override {
        return Answer("AddStraight " + F(b) + " " + F(l));
    }
    // The radius and the side travel separately, so a left-hand grid radius of -300 is expected
    // here as 300.000 followed by 0.
    std::int32_t AddArc(double b, double l, double r, bool right) override {
        return Answer("AddArc " + F(b) + " " + F(l) + " " + F(r) + " " + std::to_string(right));
    }
    std::int32_t AddTransition(double b, double l, double r1, double r2, bool right) override {
        return Answer("AddTransition " + F(b) + " " + F(l) + " " + F(r1) + " " + F(r2) + " " +
                      std::to_string(right));
    }
    std::int32_t AddVerticalPoint(double c, double z) override {
        return Answer("AddVerticalPoint " + F(c) + " " + F(z));
    }
    std::int32_t AddVerticalCurve(double c, double z, double r) override {
        return Answer("AddVerticalCurve " + F(c) + " " + F(z) + " " + F(r));
    }
    // This call has no result to give back, so it is only recorded and the refuse text has no
    // effect on it.
    void AddSectionPoint(double o, double h, const std::string& code) override {
        Say("AddSectionPoint " + F(o) + " " + F(h) + " " + code);
    }
    // Takes the next answer off the front of the list, and succeeds once the list is used up: with
    // {0, 1} the first delivery fails, the second and later ones succeed. It bypasses Answer, so
    // delivery is governed by this list alone.
    std::int32_t EndRoad() override {
        Say("EndRoad");
        const int answer = endAnswers_.empty() ? 1 : endAnswers_.front();
        if (!endAnswers_.empty()) endAnswers_.erase(endAnswers_.begin());
        return answer;
    }
    void CloseRoad() override { Say("CloseRoad"); }
    std::int32_t BeginSurface(const std::string&, double, double, double, double, std::int32_t) override {
        return 0;
    }
    void AddTriangle(const TrimLinkCorner&, const TrimLinkCorner&, const TrimLinkCorner&) override {}
    std::int32_t EndSurface() override { return 0; }
    void CloseSurface() override {}
    void GetVersion(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) override {}

private:
    void Say(const std::string& call) { calls_.push_back(call); }
    // The call is recorded before it is judged, so a refused call is still the last one in the
    // list. rfind from position 0 tests only the beginning: "AddArc" matches whatever numbers
    // follow it. An empty text would match every call, hence the second condition.
    std::int32_t Answer(const std::string& call) {
        Say(call);
        return call.rfind(refuse_, 0) == 0 && !refuse_.empty() ? 0 : kTrimLinkSuccess;
    }
    std::vector<std::string>& calls_;
    std::vector<int> endAnswers_;
    std::string refuse_;
};

// Drives the real form with a loaded alignment control, while the engine, the messages and the
// drawing are recorded.
struct RoadTransfer : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(control.Load(VN_ALIGNOR_LIBRARY)) << control.Error();
        roads.SetControl(control.Control());
        vn::App().strWorkFolder = folder.path().string();
        vn::App().strProjectFile = folder / "H1A.VN5";
        roads.Start_Form();
        // East from (1000, 2000): straight 100, a right-hand arc of 300 for 50, a
        // left-hand one of 300 for 50, then the End row.
        HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90))
            .Straight(100)
            .Arc(300, 50)
            .Arc(-300, 50)
            .End();
        // No vertical rows are written here, yet the tests expect levels of 100.000 at chainages 0
        // and 200, the full length of 100 + 50 + 50. The tab is opened only after the horizontal
        // rows are in place.
        roads.SSTab1_Click(kTabVertical);
        ASSERT_TRUE(roads.ReloadDisplay());
    }
    // The factory captures this fixture and the application settings are global, so both are
    // cleared before the next test can meet them.
    void TearDown() override {
        SetTrimLinkFactory(nullptr);
        vn::App().strWorkFolder.clear();
        vn::App().strProjectFile.clear();
        vn::App().ProjectSettings.ModelSettings.strModelFile.clear();
    }
    // Each engine made gets its own copy of the answers but writes to the shared call list. The
    // counter shows whether a second pass reused the engine: a new one would start again from the
    // first answer.
    void Engine(std::vector<int> endAnswers, std::string refuse = "") {
        SetTrimLinkFactory([this, endAnswers, refuse] {
            ++engines;
            return std::make_unique<RecordingLink>(calls, endAnswers, refuse);
        });
    }
    // Members are destroyed in reverse order, so the form goes before the control and the drawing
    // recorder it was given.
    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    AlignorControl control;
    frmRoads roads{nullptr, cad};
    std::vector<std::string> calls;
    int engines = 0;
};

TEST_F(RoadTransfer, TheEngineReceivesTheRoadInOrderWithoutAModel) {
    Engine({1});
    ASSERT_TRUE(roads.btnExportTrimLink_Click());
    const std::string east = F(Degrees(90));
    // The right-hand arc turns the bearing by 50 / 300 radians and the left-hand one turns it
    // back, so the End row goes out as a straight of no length at 90 degrees again.
    const std::vector<std::string> expected{"Connect 9 H1A",
                                            "BeginRoad 1 H1A 0.000 2000.000 1000.000 " + east,
                                            "GetDefaultRadius",
                                            "AddStraight " + east + " 100.000",
                                            "AddArc " + east + " 50.000 300.000 1",
                                            "AddArc " + F(Degrees(90) + 50.0 / 300) +
                                                " 50.000 300.000 0", // radius -300: 300, turning left
                                            "AddStraight " + F(Degrees(90)) + " 0.000",
                                            "AddVerticalPoint 0.000 100.000",
                                            "AddVerticalPoint 200.000 100.000",
                                            "EndRoad",
                                            "CloseRoad"};
    // Stops here on a wrong count, since the checks below index both lists.
    ASSERT_EQ(calls.size(), expected.size());
    // Entry 6, the End row's zero-length straight, is left out of the exact comparison; only its
    // kind is checked below.
    for (size_t i = 0; i < expected.size(); ++i)
        if (i != 6) EXPECT_EQ(calls[i], expected[i]) << i;
    EXPECT_EQ(calls[6].substr(0, 12), "AddStraight ");
    EXPECT_EQ(messages.messages.back().prompt, "Road uploaded correctly!");
    EXPECT_EQ(engines, 1);
}

TEST_F(RoadTransfer, AFailedDeliveryOffersAControllerFileWithTheSameEngine) {
    // The controller pass fails and the file pass succeeds.
    Engine({0, 1});
    messages.answers = {vb::Yes};
    EXPECT_TRUE(roads.btnExportTrimLink_Click());
    // The offer is the last message but one because the outcome of the second pass is reported
    // after it.
    EXPECT_EQ(messages.messages[messages.messages.size() - 2].prompt,
              "Upload Aborted! Do you want to create a DC file instead");
    // The failed pass is closed as well as the successful one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CloseRoad"), 2);
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), "BeginRoad 0 H1A 0.000 2000.000 1000.000 " + F(Degrees(90))),
        calls.end());
    EXPECT_EQ(engines, 1);
}

TEST_F(RoadTransfer, ARefusedElementEndsAtOnceAndNoEngineIsSaid) {
    Engine({1}, "AddArc");
    // Setting up may already have shown messages, so the count is taken just before the click.
    const size_t shown = messages.messages.size();
    EXPECT_FALSE(roads.btnExportTrimLink_Click());
    // The refused arc being the last call also means that CloseRoad did not follow.
    EXPECT_EQ(calls.back().substr(0, 6), "AddArc");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndRoad"), 0);
    EXPECT_EQ(messages.messages.size(), shown);

    SetTrimLinkFactory(nullptr);
    EXPECT_FALSE(roads.btnExportTrimLink_Click());
    EXPECT_EQ(messages.messages.back().prompt,
              "The data-transfer engine is not installed: the road was not sent.");
}

TEST_F(RoadTransfer, GroundSectionsAreSentAtTheIntervalAndElementStartsWithinTheLimit) {
    const std::string model = folder / "ground.dtm";
    // The content is only filler: the ground points come from the hook below.
    std::ofstream(model) << "model";
    vn::App().ProjectSettings.ModelSettings.strModelFile = model;
    std::vector<std::string> lines;
    // Receives the section line as "x1,y1,x2,y2" and answers with report text, one point per line.
    roads.hosts.surfaceSection = [&](const std::string&, const std::string& line) {
        lines.push_back(line);
        // Coded points at the section line's start and 10 m along it, and one without a code.
        const auto at = [&](int n) { return Qivutils::GetCommaFieldVal(n, line); };
        // The line is 100 m long, so a tenth of it is the 10 m step to the second point.
        const double pe = at(0), pn = at(1), de = (at(2) - pe) / 10, dn = (at(3) - pn) / 10;
        return F(pe) + "," + F(pn) + ",95,0,0,0,0,\"GND\"\r\n" + F(pe + de) + "," + F(pn + dn) +
               ",96,0,0,0,0,\"GND\"\r\n1,2,3,0,0,0,0,\r\n";
    };
    roads.txtLimit = "50,150";
    roads.txtExportSectionInterval = "25";
    Engine({1});
    ASSERT_TRUE(roads.btnExportTrimLink_Click());
    // 50.001, 75, 100 (the arc's start), 125.
    EXPECT_EQ(lines.size(), 4u);
    // The road runs east here, so the line crosses it from 50 m north to 50 m south. The first
    // section lies a millimetre inside the limit.
    EXPECT_EQ(lines[0], "1050.001,2050.000,1050.001,1950.000");
    // Heights are relative to the road level of 100: 95 gives -5 and 96 gives -4. Offsets count
    // from the start of the section line.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddSectionPoint 0.000 -5.000 GND"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddSectionPoint 10.000 -4.000 GND"), 4);
    // Each section is also drawn as a line in the drawing.
    EXPECT_EQ(std::count_if(cad.calls.begin(), cad.calls.end(),
                            [](const std::string& c) { return c.rfind("CREATEline CL-SECTIONS", 0) == 0; }),
              4);
}

// With no section hook the program's surface control cuts the model along
// each section line and its report gives the ground points.
TEST_F(RoadTransfer, WithoutAHookTheSurfaceControlCutsTheSections) {
    const std::string model = folder / "ground.dtm";
    std::ofstream(model) << "model";
    // The report is written beforehand under the model's name. Its single coded point is read for
    // each of the four sections, giving four section points.
    std::ofstream(folder / "ground.RPT") << "1050.000,2050.000,95,0,0,0,0,\"GND\"\r\n";
    vn::App().ProjectSettings.ModelSettings.strModelFile = model;
    vn::test::RecordingTesselHost surface;
    surface.sectionAnswer = 1;
    vn::App().Tessel = &surface;
    roads.txtLimit = "50,150";
    roads.txtExportSectionInterval = "25";
    Engine({1});
    // The result is kept rather than asserted at once: a failing assertion would leave the test
    // with the global pointer still aimed at a local object, and TearDown does not reset it.
    const bool sent = roads.btnExportTrimLink_Click();
    vn::App().Tessel = nullptr;
    ASSERT_TRUE(sent);
    ASSERT_EQ(surface.sections.size(), 4u);
    EXPECT_EQ(surface.sections[0],
              (std::pair<std::string, std::string>{model, "1050.001,2050.000,1050.001,1950.000"}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("AddSectionPoint", 0) == 0; }),
              4);
}

} // namespace
} // namespace vn::roads
