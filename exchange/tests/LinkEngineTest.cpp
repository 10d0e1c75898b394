// The data-transfer engine seam: absent by default, and, with a recording
// engine installed, the fetch's job redirection, the version text and the
// surface upload's faces and extents.
#include "exchange/LinkEngine.h"
#include "exchange/TrimLink.h"
#include "exchange/frmImport.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::exchange::frmImport;

// Records every call as a line; GetFile answers `received`.
class RecordingTrimLink final : public TrimLink {
public:
    // Keeps a reference to the fixture's list, so the record outlives the engine, and the list
    // must outlive each engine made.
    explicit RecordingTrimLink(std::vector<std::string>& calls) : calls_(calls) {}
    std::int32_t Connect(std::int64_t, TrimLinkKind kind, const std::string& folder, const std::string& app,
                         std::int32_t) override {
        calls_.push_back("Connect " + std::to_string(static_cast<int>(kind)) + " " + folder + " " + app);
        // The result depends on the kind of connection: kTrimLinkSuccess for a surface or road, 1
        // for the others. The fetch tests carry on after the 1.
        return kind == TrimLinkKind::SurfaceOrRoad ? kTrimLinkSuccess : 1;
    }
    double GetDefaultRadius() override { return 0; }
    std::int32_t GetFile(std::string& path) override {
        path = received;
        calls_.push_back("GetFile");
        return 1;
    }
    std::int32_t BeginPoints() override { return 1; }
    void AddPoint(const std::string&, double, double, double, const std::string&) override {}
    void EndPoints() override {}
    void ClosePoints() override {}
    std::int32_t BeginRoad(bool, const std::string&, double, double, double, double) override { return -1; }
    std::int32_t AddStraight(double, double) override { return -1; }
    std::int32_t AddArc(double, double, double, bool) override { return -1; }
    std::int32_t AddTransition(double, double, double, double, bool) override { return -1; }
    std::int32_t AddVerticalPoint(double, double) override { return -1; }
    std::int32_t AddVerticalCurve(double, double, double) override { return -1; }
    void AddSectionPoint(double, double, const std::string&) override {}
    std::int32_t EndRoad() override { return 1; }
    void CloseRoad() override {}
    std::int32_t BeginSurface(const std::string& name, double e1, double e2, double n1, double n2,
                              std::int32_t count) override {
        char text[200];
        // Extents are written as low and high easting, then low and high northing, rounded to
        // whole numbers, with the triangle count last.
        std::snprintf(text, sizeof text, "BeginSurface %s %.0f %.0f %.0f %.0f %d", name.c_str(), e1, e2, n1,
                      n2, count);
        calls_.push_back(text);
        return -1;
    }
    void AddTriangle(const TrimLinkCorner& a, const TrimLinkCorner&, const TrimLinkCorner&) override {
        // Only the first corner is recorded, northing before easting and cut to whole numbers,
        // which is enough to tell faces at different x apart.
        calls_.push_back("AddTriangle N" + std::to_string(static_cast<int>(a.northing)) + " E" +
                         std::to_string(static_cast<int>(a.easting)));
    }
    std::int32_t EndSurface() override { return 1; }
    void CloseSurface() override { calls_.push_back("CloseSurface"); }
    void GetVersion(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) override {
        a = 2, b = 5, c = 17, d = 3;
    }

    std::string received;

private:
    std::vector<std::string>& calls_;
};

class LinkEngineTest : public testing::Test {
protected:
    // The factory builds a new engine at each call, with its own copy of the path to hand back,
    // but all engines write to the one calls list. A second Install in a test replaces the factory
    // without clearing that list.
    void Install(const std::string& received) {
        SetTrimLinkFactory([this, received] {
            auto engine = std::make_unique<RecordingTrimLink>(calls);
            engine->received = received;
            return engine;
        });
    }
    // The installed factory holds a pointer to this fixture, so it must be gone before the fixture
    // is destroyed. Clearing it also restores the absent engine that the first test relies on.
    void TearDown() override { SetTrimLinkFactory({}); }
    std::string Write(const std::string& name, const std::string& text) {
        vn::test::WriteFile(folder.path() / name, text);
        return folder / name;
    }

    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    std::vector<std::string> calls;
};

TEST_F(LinkEngineTest, AbsentEngineFetchesNothingAndIsNotDetected) {
    EXPECT_EQ(frmImport::LinkEngineDetails(), "Not Detected");
    EXPECT_EQ(frmImport::FetchFromLinkEngine(0, folder / "Downloads/"), "");
}

TEST_F(LinkEngineTest, VersionText) {
    Install("");
    EXPECT_EQ(frmImport::LinkEngineDetails(), "TrimLink Version 2.5 Build 17.3");
}

// The content decides, not the extension: c.job holds 2=S1 too, but on its second line, and is
// refused. An empty file and a missing one both give false.
TEST_F(LinkEngineTest, GeodimeterJobsAreKnownByTheirFirstLine) {
    EXPECT_TRUE(frmImport::isGeodiJOBfile(Write("a.job", "2=S1\r\n")));
    EXPECT_TRUE(frmImport::isGeodiJOBfile(Write("b.job", "62=RO\r\n")));
    EXPECT_FALSE(frmImport::isGeodiJOBfile(Write("c.job", "11....+0000\r\n2=S1\r\n")));
    EXPECT_FALSE(frmImport::isGeodiJOBfile(Write("d.job", "")));
    EXPECT_FALSE(frmImport::isGeodiJOBfile(folder / "none.job"));
}

TEST_F(LinkEngineTest, FetchedFileIsReplacedByItsJobTwin) {
    // A Trimble job with a Geodimeter job of the same title in JOBS/.
    Install(Write("Site.job", "trimble binary"));
    Write("JOBS/Site.JOB", "2=S1\r\n");
    // The twin is moved out of JOBS/ to sit beside the received file, which is deleted; the
    // returned path names the moved twin.
    EXPECT_EQ(frmImport::FetchFromLinkEngine(0, folder / "Downloads/"), folder / "Site.JOB");
    EXPECT_EQ(vn::test::ReadFile(folder.path() / "Site.JOB"), "2=S1\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "JOBS/Site.JOB"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Site.job"));
    // The list is not cleared between the three fetches, so front() is the connection made by the
    // first.
    EXPECT_EQ(calls.front(), "Connect 5057 " + (folder / "Downloads/") + " Varnel5");

    // A ".are" twin that is a job.
    Install(Write("Road.dc", "dc records"));
    Write("Road.are", "5=1\r\n");
    EXPECT_EQ(frmImport::FetchFromLinkEngine(0, folder / "Downloads/"), folder / "Road.are");

    // Neither: the received file by its own extension.
    Install(Write("Other.dc", "dc records"));
    EXPECT_EQ(frmImport::FetchFromLinkEngine(0, folder / "Downloads/"), folder / "Other.dc");
}

void AddFace(cadengine::Document& drawing, const std::string& layer, double x) {
    auto face = std::make_unique<cadengine::Face3DEntity>();
    face->layer = layer;
    // The third and fourth corners coincide, so the face is a triangle. It spans x to x + 5 in
    // easting and 10 to 20 in northing.
    face->corners = {{{x, 10, 1}, {x + 5, 10, 1}, {x, 20, 1}, {x, 20, 1}}};
    drawing.Add(std::move(face));
}

TEST_F(LinkEngineTest, SurfaceUploadSendsFacesNotOnOffLayers) {
    Install("");
    cadengine::Document drawing;
    AddFace(drawing, "$DTM-OFF", 0);
    bool erased = false;
    // The only face is on the off layer, so nothing is counted: the extents keep their inverted
    // starting values, the count is 0, and the empty job path leaves just -DTM as the name. The
    // erase callback runs even so.
    vn::exchange::UploadSurface(drawing, {nullptr, [&] { erased = true; }}, "/dl/", "");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BeginSurface -DTM 9999999 -9999999 9999999 -9999999 0"),
              calls.end());
    EXPECT_TRUE(erased);

    calls.clear();
    AddFace(drawing, "$DTM-ON", 100);
    AddFace(drawing, "WALLS", 200); // drawn by the user: uploaded too
    // The off-layer face at x = 0 is still in the drawing. Were it included, the low easting would
    // be 0 and the count 3; instead eastings run from 100 to 200 + 5 = 205. The host is empty
    // here, so the upload has to manage without callbacks.
    vn::exchange::UploadSurface(drawing, {}, "/dl/", "/jobs/Site.VN5");
    const std::vector<std::string> expected{"Connect 9 /dl/ Varnel5", "BeginSurface Site-DTM 100 205 10 20 2",
                                            "AddTriangle N10 E100", "AddTriangle N10 E200", "CloseSurface"};
    // The whole list is compared, so an extra, missing or reordered call fails. EndSurface doesn't
    // appear because the recording engine doesn't log it.
    EXPECT_EQ(calls, expected);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().prompt, "Surface (2 Triangles) uploaded correctly");
}

} // namespace
