// The section commands run headless end to end on a project with a surface:
// a long section along a picked line, then cross sections along a drawn polyline.
#include "HeadlessRun.h"
#include "ModelFixture.h"
#include "ProjectArchive.h"
#include "TempAppFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A project saved by the program itself, with a surface model added to it.
std::string ProjectWithSurface(vn::test::TempAppFolder& folder) {
    const std::string project = folder.root() + "/Job.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    const vn::test::ProgramRun saved = vn::test::RunProgram(folder, "--headless --script save.scr");
    EXPECT_EQ(saved.status, 0) << saved.output << saved.errors;
    vn::test::TempFolder members;
    VN5::RestoreFolder(project, members.path().string());
    auto ground = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y + 0.005 * x * x; };
    tessel_test::WriteModel(members / "SURFACE1", tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, ground));
    VN5::ArchiveFolder(project, members.path().string());
    return project;
}

TEST(SectionsHeadlessTest, LongAndCrossSectionsFromPicks) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/xsect", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Long section: 5 chainages 0.000 to 32.000, 1 surfaces, 1 profiles"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Cross sections: 6 chainages 0.000 to 34.868, 1 surfaces, 1 profiles"),
              std::string::npos)
        << run.output;
}

} // namespace
