// The truth check names each fault planted in a generated site's project as
// the program holds it: a set-up's shots coordinated from the raw circle, or
// from a provisional place, beside the site's control, and a shot left without
// coordinates that nothing names. The project as made (its set-up S3 oriented
// from its back-sight, once its station file came) stands on its truth, and
// the same site whose S3 no observation places leaves S3 out, named.
#include "TruthCheck.h"
#include "Walker.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "shell/tests/ShellFixture.h"
#include "survey/ShotCoordinates.h"
#include "survey/frmGrids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vn::walks;

bool Names(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos) return true;
    return false;
}

class TruthCheckTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<ProjectKind> kinds;
        for (const ProjectKind& kind : ProjectKindsFor(1, 1, true))
            if (kind.name == "day" || kind.name == "placed-later" || kind.name == "fixed-no-setup")
                kinds.push_back(kind);
        walker_ = std::make_unique<Walker>(nullptr, kinds);
        for (const ProjectKind& kind : kinds)
            if (kind.site) sites_[kind.name] = *kind.site;
    }
    static void TearDownTestSuite() { walker_.reset(); }
    Walker& walker() { return *walker_; }
    static const vn::test::GeneratedSite& Site(const std::string& kind) { return sites_.at(kind); }

    // The raw rows of the shots observed from a set-up.
    std::vector<int> ShotsOf(const std::string& setup) {
        OrlithGrid& raw = walker().Program().program->Grids().gridRAW;
        const int id = raw.Columns().Index("5");
        std::vector<int> rows;
        bool in = false;
        for (int row = 1; row < raw.Rows(); ++row) {
            if (raw.TextMatrix(row, 0) == "SETUP") in = raw.TextMatrix(row, id) == setup;
            if (in && raw.TextMatrix(row, 0).empty() && raw.RowOutlineLevel(row) == 0) rows.push_back(row);
        }
        return rows;
    }
    // The set-up's shots coordinated as a faulty coordination would: from the
    // place given, the circle as read (no orientation).
    void CoordinateFrom(const std::string& setup, const Qivutils::pt3d& at) {
        OrlithGrid& raw = walker().Program().program->Grids().gridRAW;
        StationSetup faulty;
        faulty.Position = at;
        faulty.InstrumentHeight = 1.5;
        faulty.Scale = 1;
        const int xyz = raw.Columns().Index("373839"), th = raw.Columns().Index("6");
        for (int row : ShotsOf(setup))
            raw.SetTextMatrix(row, xyz,
                              Qivutils::Pt3DToCSV(ShotCoordinator::CalcRowCoordinate(
                                  raw, faulty, row, vb::Val(raw.TextMatrix(row, th)))));
    }

private:
    static std::unique_ptr<Walker> walker_;
    static std::map<std::string, vn::test::GeneratedSite> sites_;
};

std::unique_ptr<Walker> TruthCheckTest::walker_;
std::map<std::string, vn::test::GeneratedSite> TruthCheckTest::sites_;

TEST_F(TruthCheckTest, NamesEachFaultPlantedInTheProject) {
    ASSERT_EQ(walker().StartError(), "");
    ASSERT_EQ(walker().MakeKind("placed-later"), "");
    const vn::test::TruePoint& s3 = Site("placed-later").survey.stations[2];
    ASSERT_EQ(s3.id, "S3");
    struct Plant {
        const char* fault;
        std::function<void()> plant;
        std::string named;
    };
    const Plant plants[] = {
        {"nothing planted", [] {}, ""},
        {"a set-up's shots coordinated from the raw circle",
         [&] {
             CoordinateFrom("S3", {s3.e, s3.n, s3.z});
         },
         "(observed from S3)"},
        {"a set-up's shots at its provisional place beside control",
         [&] {
             CoordinateFrom("S3", {500, 1000, 100});
         },
         "(observed from S3)"},
        {"a shot left without coordinates and named by nothing",
         [&] {
             OrlithGrid& raw = walker().Program().program->Grids().gridRAW;
             const std::vector<int> shots = ShotsOf("S3");
             ASSERT_FALSE(shots.empty());
             raw.SetTextMatrix(shots.front(), raw.Columns().Index("373839"), "");
         },
         "is left without coordinates and not named (nor its set-up S3)"},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.fault);
        ASSERT_TRUE(walker().OpenStart("placed-later"));
        const ProjectState made = ReadProject(walker().Program());
        const Truth truth = TruthOfSite(Site("placed-later"), made);
        plant.plant();
        const std::vector<std::string> problems =
            CheckTruth(ReadProject(walker().Program()), truth, "", WithoutCoordinates(made));
        if (plant.named.empty())
            EXPECT_EQ(problems, std::vector<std::string>{});
        else
            EXPECT_TRUE(Names(problems, plant.named)) << testing::PrintToString(problems);
    }
}

// The site whose S3 observes one fixed station only: S3 and its shots are left
// without coordinates and named while the project is made (the walks' making
// holds it so); given coordinates, a provisional place among them, each is named.
TEST_F(TruthCheckTest, ASetUpNoObservationPlacesIsLeftOutAndNamed) {
    ASSERT_EQ(walker().MakeKind("fixed-no-setup"), "");
    ASSERT_TRUE(walker().OpenStart("fixed-no-setup"));
    const ProjectState made = ReadProject(walker().Program());
    const Truth truth = TruthOfSite(Site("fixed-no-setup"), made);
    ASSERT_TRUE(truth.undetermined.count("S3"));
    EXPECT_EQ(CheckTruth(made, truth, "The set-ups S3 have no coordinates", {}, true),
              std::vector<std::string>{});
    CoordinateFrom("S3", {500, 1000, 100});
    const std::vector<std::string> problems =
        CheckTruth(ReadProject(walker().Program()), truth, "The set-ups S3 have no coordinates", {}, true);
    EXPECT_TRUE(Names(problems, "though no observation places it")) << testing::PrintToString(problems);
}

} // namespace
