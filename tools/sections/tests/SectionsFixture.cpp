/*
 * Sets up what the sections tests share: a temporary work folder, a plan drawing, recorded
 * messages and a surface that answers cuts. The constructor resets the global state before filling
 * in its paths, and SetUpOn adds the plan line and sets the sections up on it. Starting them is
 * left to the tests, which can change controls and services first.
 */
#include "SectionsFixture.h"

#include "core/SharedUtils.h"
#include "tools/sections/SectionPointFile.h"

namespace vn::sections::test {

namespace {
// Keeps only the addresses of the plan and the surface, so both must outlive the services.
SectionServices Services(cadengine::Document& plan, TesselHost& surface) {
    SectionServices services;
    services.projectDrawing = [&plan] { return &plan; };
    services.surface = &surface;
    return services;
}
} // namespace

std::int32_t ScriptedSurface::GetXsect(const std::string& model, const std::string& planPoints) {
    cuts.push_back(planPoints);
    // A real surface takes over the cut, which is still recorded; the canned report and answer are
    // then not used.
    if (real) return real->GetXsect(model, planPoints);
    WriteLines(INIutils::ChangeExtension(model, "rpt"), report);
    return answer;
}

SectionsTest::SectionsTest() : sections(Services(plan, surface)) {
    ResetAppState();
    AppGlobals& app = App();
    app.strWorkFolder = work.path().string();
    app.strSurfaceFile = work / "SURFACE1.TRI";
    app.strProjectFile = work / "Job.VN5";
    SetMessageRoutine(&messages);
}

SectionsTest::~SectionsTest() {
    // The routine points at a member of this fixture, so it must be taken out before that member
    // is destroyed.
    SetMessageRoutine(nullptr);
    ResetAppState();
}

std::string SectionsTest::AddPlanLine(const std::vector<std::pair<double, double>>& points,
                                      const std::string& layer) {
    auto poly = plan.NewEntity<cadengine::PolylineEntity>();
    for (auto [x, y] : points) poly->vertices.push_back({{x, y, 0}, 0});
    poly->layer = layer;
    return plan.Add(std::move(poly))->HandleString();
}

std::string SectionsTest::TouchModel(const std::string& name) {
    vn::test::WriteFile(work / name, "model");
    return work / name;
}

void SectionsTest::SetUpOn(const std::vector<std::pair<double, double>>& points, int mode) {
    // A model the test has already written is kept; otherwise a placeholder is made.
    if (!std::filesystem::exists(App().strSurfaceFile)) TouchModel("SURFACE1.TRI");
    std::string handle = AddPlanLine(points);
    ASSERT_TRUE(sections.SetupBrelSections(handle, false, mode));
}

} // namespace vn::sections::test
