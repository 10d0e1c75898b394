// Stations read from a station file into a survey that is drawn are drawn at
// once: a new station where the file puts it, a station already in the survey
// moved to the file's place. Into a survey not drawn yet nothing is drawn: the
// import that follows draws the stations with the rest (the day does so).
// Stations (and a detail shot) a station file moves after the surface was made reach the model
// with the survey computed or reprocessed on them: its volume and its summary's extents are
// those of a full triangulation of the same points.
#include "ShellFixture.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using vn::test::StartedProgram;

// Where the drawing shows the station of that id; none when it is not drawn.
std::optional<cadengine::Point3> DrawnAt(StartedProgram& p, const std::string& id) {
    const OrlithGrid& feat = p.program->Grids().gridFeat;
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.RowOutlineLevel(row) != 3 || feat.TextMatrix(row, 0) != id) continue;
        const cadengine::Entity* entity = p.program->CadWidget().Control().Drawing().FindByHandle(
            feat.TextMatrix(row, FieldOrder.FeatHandle));
        if (const auto* point = cadengine::As<cadengine::PointEntity>(entity)) return point->position;
    }
    return std::nullopt;
}

bool At(const std::optional<cadengine::Point3>& drawn, double x, double y) {
    return drawn && std::hypot(drawn->x - x, drawn->y - y) < 0.001;
}

TEST(StationImportDrawing, StationsImportedIntoADrawnSurveyAreDrawnAtOnce) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    for (const char* name : {"control.stn", "site.gsi"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + name),
                                   p.folder.root() + "/" + name);
    const vn::test::ProgramRun run = vn::test::RunScenario(p.folder, "day/import");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    p.run("open " + p.folder.root() + "/Day.VN5");
    ASSERT_TRUE(At(DrawnAt(p, "S1"), 5014.895, 8035.583)) << "the day's station S1 drawn to begin with";

    // A new station, and S1 moved half a metre east.
    p.run("importstn " +
          p.write("more.stn", "S9,5100.000,8100.000,45.000\r\nS1,5015.395,8035.583,42.980\r\n"));
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_TRUE(At(DrawnAt(p, "S9"), 5100, 8100)) << "the new station drawn";
    EXPECT_TRUE(At(DrawnAt(p, "S1"), 5015.395, 8035.583)) << "the moved station drawn at its new place";

    // A new project: nothing drawn, until the survey is.
    p.run("new");
    p.run("importstn " + p.write("first.stn", "S9,5100.000,8100.000,45.000\r\n"));
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_EQ(p.program->CadWidget().Control().Drawing().Model().entities.Count(), 0u);
}

// The lines of the last volume report the feedback shows that start with the text.
std::string ReportLine(StartedProgram& p, const std::string& start) {
    const std::string said = p.alpha().Status().FeedBack();
    const std::size_t at = said.rfind(start);
    return at == std::string::npos ? "" : said.substr(at, said.find('\n', at) - at);
}

TEST(StationImportDrawing, StationsMovedAfterTheSurfaceReachTheModelAndItsVolumeReport) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    for (const char* name : {"control.stn", "site.gsi"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + name),
                                   p.folder.root() + "/" + name);
    const vn::test::ProgramRun run = vn::test::RunScenario(p.folder, "day/import");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const struct {
        const char* moved;
        const char* points; // the station file's lines
        const char* then;   // the command after the import ("" none)
    } cases[] = {
        {"S1 and S2 a metre higher", "S1,5014.895,8035.583,43.980\r\nS2,5030.872,8086.992,43.170\r\n",
         "comps"},
        {"S1 and S2 a metre higher", "S1,5014.895,8035.583,43.980\r\nS2,5030.872,8086.992,43.170\r\n",
         "reprocess"},
        {"S1 and S2 0.2 m east", "S1,5015.095,8035.583,42.980\r\nS2,5031.072,8086.992,42.170\r\n", "comps"},
        {"the detail shot 1060 two metres higher", "1060,5056.108,8054.360,45.867\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + ", then \"" + c.then + "\"");
        // Each case from the day's saved project, untouched by the case before.
        const std::string project = p.folder.root() + "/Case" + std::to_string(&c - cases) + ".VN5";
        std::filesystem::copy_file(p.folder.root() + "/Day.VN5", project);
        p.run("open " + project);
        for (const char* line : {"triopts frame=10000", "tri", "vol 43.5"}) p.run(line);
        const std::string before =
            ReportLine(p, "XY Extents") + ReportLine(p, "Z Extents") + ReportLine(p, "Total Volume");
        p.run("importstn " + p.write("moved.stn", c.points));
        if (*c.then) p.run(c.then);
        p.run("vol 43.5");
        const std::string after = ReportLine(p, "XY Extents") + ReportLine(p, "Z Extents"),
                          volume = ReportLine(p, "Total Volume");
        EXPECT_NE(after + volume, before) << "the model follows the points moved";
        for (const char* line : {"toolfulltri", "vol 43.5"}) p.run(line);
        EXPECT_EQ(ReportLine(p, "XY Extents") + ReportLine(p, "Z Extents"), after);
        EXPECT_EQ(ReportLine(p, "Total Volume"), volume);
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    }
}

} // namespace
