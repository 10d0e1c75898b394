// The program headless over coordinate lists as other programs write them: a
// file without a code column, read by each coordinate-list mode into a new
// project with the default feature library, gives points of the survey (the
// coordinate export writes them, coded with the library's default point code).
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

TEST(CoordinateListImport, PointsWithoutACodeColumnReachTheSurvey) {
    struct Case {
        const char* extension; // mapped to the mode by the user's file types
        int mode;
        const char* text;
        const char* ids; // the ids the export writes, in order
    } const cases[] = {
        {"t01", 101, "C1,2100.000,5100.000,99.500\r\nC2,2110.000,5105.000,-0.250\r\n", "C1 C2"},
        {"t03", 103, "2100.000,5100.000,99.500\r\n2110.000,5105.000,-0.250\r\n", "1 2"},
        {"t12", 112, "C1,2100.000,5100.000,99.500\r\nC2,2110.000,5105.000,-0.250\r\n", "C1 C2"},
        {"t18", 118,
         "Point,Easting,Northing,Height\r\nC1,2100.000,5100.000,99.500\r\nC2,2110.000,5105.000,-0.250\r\n",
         "C1 C2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempAppFolder folder;
        folder.write("config/varnel/varnel.ini", std::string("[importsettings]\r\nFileTypes=") + c.extension +
                                                     "\t" + std::to_string(c.mode) + "\tList\r\n");
        const std::string file = std::string("points.") + c.extension;
        folder.write(file, c.text);
        folder.write("s.scr", "new\r\nimport " + file + "\r\nexportxyz out.xyz\r\n");
        const ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        const std::string ids = c.ids;
        const std::string first = ids.substr(0, ids.find(' ')), second = ids.substr(ids.find(' ') + 1);
        EXPECT_EQ(TempAppFolder::read(folder.root() + "/out.xyz"),
                  first + ",2100.000,5100.000,99.500,SPOT\r\n" + second +
                      ",2110.000,5105.000,-.250,SPOT\r\n");
    }
}

// The same list appended to a project whose first file is coded: its first
// shot starts its own codes (the library's first point code, or SPOT added to
// the library where it names none; named at the import), never left without
// a feature behind the codes of the file before.
TEST(CoordinateListImport, AListWithoutCodesAppendedToACodedProjectReachesTheSurvey) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=t01\t101\tList\r\n");
    folder.write("coded.t01", "K1,2000.000,5000.000,100.000,KB\r\n");
    folder.write("points.t01", "C1,2100.000,5100.000,99.500\r\nC2,2110.000,5105.000,\r\n");
    folder.write("s.scr", "new\r\nimport coded.t01\r\nimport points.t01\r\nexportxyz out.xyz\r\n");
    const ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string told = "The first shot C1 has no code: it takes ";
    const std::size_t at = run.output.find(told);
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::size_t codeAt = at + told.size();
    const std::string code = run.output.substr(codeAt, run.output.find_first_of(", \r\n", codeAt) - codeAt);
    ASSERT_FALSE(code.empty()) << run.output;
    EXPECT_EQ(run.output.find("without a feature left out"), std::string::npos) << run.output;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/out.xyz"),
              "K1,2000.000,5000.000,100.000,KB\r\nC1,2100.000,5100.000,99.500," + code +
                  "\r\nC2,2110.000,5105.000,," + code + "\r\n");
}

} // namespace
