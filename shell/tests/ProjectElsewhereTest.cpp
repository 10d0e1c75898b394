// A project saved on one machine and opened on another: nothing in it names
// the first machine's scratch folders, and a data group's stored source still
// finds the raw file in the project, for projects of older versions too (which
// stored the full path of a work folder that is gone).
#include "ShellFixture.h"
#include "core/ProjectArchive.h"
#include "shell/LinkedProjects.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

namespace fs = std::filesystem;

// A traverse imported through the converter and a job appended, saved as
// Site.VN5 by the program run headless on the "first machine": the archive's path.
std::string ImportedElsewhere(const TempAppFolder& elsewhere) {
    elsewhere.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=gsi\t61\tLeica GSI-16\r\n");
    for (const char* fixture : {"traverse.gsi", "extra.job"})
        fs::copy_file(vn::test::TestDataPath(std::string("exchange/") + fixture),
                      elsewhere.root() + "/" + fixture);
    const vn::test::ProgramRun run = vn::test::RunScenario(elsewhere, "exchange/import-traverse");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    return elsewhere.root() + "/Site.VN5";
}

TEST(ProjectElsewhere, NoMemberNamesTheScratchFolderAndTheStoredSourceFindsTheFile) {
    TempAppFolder elsewhere;
    const std::string archive = ImportedElsewhere(elsewhere);
    fs::remove_all(elsewhere.dataRoot() + "/TEMP"); // that machine's scratch folder is gone

    const std::string unpacked = elsewhere.root() + "/unpacked";
    fs::create_directories(unpacked);
    VN5::RestoreFolder(archive, unpacked);
    int members = 0;
    for (const fs::directory_entry& member : fs::recursive_directory_iterator(unpacked)) {
        if (!member.is_regular_file()) continue;
        ++members;
        const std::string bytes = TempAppFolder::read(member.path().string());
        EXPECT_EQ(bytes.find(elsewhere.dataRoot()), std::string::npos) << member.path();
        EXPECT_EQ(bytes.find("/TEMP/VN"), std::string::npos) << member.path();
    }
    EXPECT_GE(members, 10);

    StartedProgram p;
    p.run("open " + archive);
    ASSERT_EQ(vn::App().strProjectFile, archive);
    frmGrids& grids = p.program->Grids();
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    int group = -1;
    for (int row = 1; row < raw.Rows() && group < 0; ++row)
        if (raw.TextMatrix(row, 0) == "DATA" &&
            raw.TextMatrix(row, raw.Columns().Index("5")) == "traverse.gsi")
            group = row;
    ASSERT_GE(group, 1);
    const std::string job = vn::App().strWorkFolder + "/RawData.$$$/traverse.gsi.job";
    ASSERT_TRUE(fs::exists(job));
    // What this version stores, and what an older one stored.
    for (const std::string& stored :
         {raw.Cell(vn::grid::CellSetting::Data, group, 0).Text(),
          std::string("/gone/data/TEMP/VN4242-0badcafe/RawData.$$$/traverse.gsi.job")}) {
        SCOPED_TRACE(stored);
        raw.SetCell(vn::grid::CellSetting::Data, group, 0, group, 0, vn::grid::GridValue(stored));
        raw.Selection().SetRow(group + 1);
        std::string shown;
        OpenSource(grids, [&](const std::string& path) { shown = path; });
        EXPECT_EQ(shown, job);
    }
}

} // namespace
