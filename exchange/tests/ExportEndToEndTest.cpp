// The program run headless: a job imported, then each export written by its
// command; the files checked.
#include "core/QivFiles.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using vn::test::TempAppFolder;

TEST(ExportEndToEnd, EveryExportWritesItsFile) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini",
                 "[importsettings]\r\nFileTypes=gsi\t61\tLeica GSI-16\r\n"
                 "[exportsettings]\r\nFileTypes=rec\t3\tComma records|pts\t-101\tPoints\r\n");
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    // The surveyor's own file of the name the converter's intermediate once took.
    folder.write("site.rec.job", "the surveyor's own job\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "exchange/exports");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;

    // The stations carry the control computation's coordinates and the shots
    // those the import's reprocess gave them.
    const std::string xyz = TempAppFolder::read(folder.root() + "/site.xyz");
    EXPECT_NE(xyz.find("S3,1000.000,2000.000,50.000,STATION\r\n"), std::string::npos) << xyz;
    EXPECT_NE(xyz.find("201,1004.500,2007.794,51.500,KB#3\r\n"), std::string::npos) << xyz;
    EXPECT_TRUE(Qivutils::FileHasData(folder.root() + "/site.rec")) << run.output;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/site.rec.job"), "the surveyor's own job\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".site.rec"))
            << entry.path() << ": the converter's intermediate job was left";
    EXPECT_TRUE(Qivutils::FileHasData(folder.root() + "/site.pts")) << run.output;
    const std::vector<std::string> genio =
        vn::files::SplitLines(TempAppFolder::read(folder.root() + "/site.gio"));
    ASSERT_GE(genio.size(), 7u);
    EXPECT_EQ(genio[0], "delete,SITE");
    EXPECT_NE(std::find(genio.begin(), genio.end(), "080,KB01,5=0.0,6=0.0,7703"), genio.end());
    EXPECT_EQ(genio[genio.size() - 2], "999");
    EXPECT_EQ(genio.back(), "fini");
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/report.pdf").substr(0, 5), "%PDF-");

    // Each export says what it wrote.
    const std::size_t points = vn::files::SplitLines(xyz).size();
    const long strings = std::count_if(genio.begin(), genio.end(),
                                       [](const std::string& line) { return line.starts_with("080,"); });
    for (const std::string& said :
         {std::to_string(points) + " points written to site.xyz", std::string("Raw data written to site.rec"),
          std::string("Raw data written to site.pts"),
          std::to_string(strings) + " strings written to site.gio"})
        EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
}

// Exports of a project without points write nothing: each fails and says why,
// and the file already there is kept.
TEST(ExportEndToEnd, NothingToExportFailsAndKeepsTheEarlierFile) {
    TempAppFolder folder;
    for (const char* file : {"site.xyz", "site.gio", "site.pts"}) folder.write(file, "kept\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "exchange/exports-empty");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* file : {"site.xyz", "site.gio", "site.pts"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(TempAppFolder::read(folder.root() + "/" + file), "kept\r\n");
        EXPECT_NE(run.output.find(std::string(file) + " was not written"), std::string::npos) << run.output;
    }
    EXPECT_NE(run.output.find("exportxyz site.xyz failed: Nothing to export: the project has no points"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("exportraw site.pts failed: Nothing to export: the project has no raw data"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("exportvrml missing/site.wrl failed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("3D scene written to missing/site.wrl"), std::string::npos) << run.output;
}

} // namespace
