// The shared libraries a headless run of the program loads, as the dynamic
// loader itself reports them (LD_DEBUG=files): GDAL, which only DGN drawings
// need, comes in with the first DGN and not at start-up.
#include "ShellFixture.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

namespace {

class LoadedLibrariesTest : public vn::test::HeadlessProgramTest {
protected:
    void SetUp() override {
        HeadlessProgramTest::SetUp();
        folder.write("site.job", TempAppFolder::read(vn::test::TestDataPath("readme/site.job")));
        folder.write("TwoLines.dxf", TempAppFolder::read(vn::test::TestDataPath("shell/TwoLines.dxf")));
    }

    // Runs the script headless with the loader's report of every file it
    // loads written into the folder ("loader.<pid>", one a process); the
    // reports' text.
    std::string LoaderReport(const std::string& script, ProgramRun& run) {
        folder.write("run.scr", script);
        const std::string report = folder.root() + "/loader";
        ::setenv("LD_DEBUG", "files", 1);
        ::setenv("LD_DEBUG_OUTPUT", report.c_str(), 1);
        run = vn::test::RunProgram(folder, "--headless --script run.scr");
        ::unsetenv("LD_DEBUG");
        ::unsetenv("LD_DEBUG_OUTPUT");
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
            if (entry.path().filename().string().rfind("loader.", 0) == 0)
                text += TempAppFolder::read(entry.path().string());
        return text;
    }
};

TEST_F(LoadedLibrariesTest, GdalIsLoadedWithTheFirstDgnAndNotBefore) {
    struct Case {
        const char* what;
        const char* script;
        bool loadsGdal;
    };
    const Case cases[] = {
        {"the README's day: a job imported and reduced, coordinates written, the project saved",
         "new\r\nimport site.job\r\nexportxyz site.xyz\r\nsaveas Site.VN5\r\n", false},
        {"a DXF opened and saved as DXF", "open TwoLines.dxf\r\nsaveas Copy.dxf\r\n", false},
        {"a DXF exported as DGN and the DGN opened",
         "open TwoLines.dxf\r\nexportdgn Lines.dgn\r\nopen Lines.dgn\r\n", true},
    };
    for (const Case& c : cases) {
        ProgramRun run;
        const std::string report = LoaderReport(c.script, run);
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.output << run.errors;
        // The report is the loader's: the program's own libraries are in it.
        ASSERT_NE(report.find("file=libQt6Core.so"), std::string::npos) << c.what;
        EXPECT_EQ(report.find("libgdal.so") != std::string::npos, c.loadsGdal) << c.what;
        EXPECT_EQ(report.find("libVnDgn.so") != std::string::npos, c.loadsGdal) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
            if (entry.path().filename().string().rfind("loader.", 0) == 0)
                std::filesystem::remove(entry.path());
    }
}

} // namespace
