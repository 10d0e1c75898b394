// The section report converted into section point files (known answers under data/).
#include "SectionsFixture.h"

#include "core/VnError.h"
#include "tools/sections/SectionPointFile.h"

#include <filesystem>

namespace vn::sections::test {
namespace {

std::string DataPath(const std::string& name) {
    return std::string(VN_SECTIONS_TEST_DATA) + "/" + name;
}

// Blank lines and lines starting with # are dropped, so the expected files can carry notes. The
// written file is not filtered, so a stray blank line in it fails the comparison.
std::vector<std::string> ExpectedLines(const std::string& name) {
    std::vector<std::string> lines;
    // ASSERT needs a void function, hence EXPECT. If the file cannot be read, the list stays
    // empty.
    EXPECT_TRUE(ReadLines(DataPath(name), lines));
    std::erase_if(lines, [](const std::string& l) { return l.empty() || l[0] == '#'; });
    return lines;
}

// The name picks the .rpt and .expected files and also becomes the test's name, so it may hold
// only letters, digits and underscores.
struct ConvertCase {
    const char* name;
    const char* xyxy;
    const char* xycl;
    double falseStart;
};

class ConvertTest : public SectionsTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, WritesTheExpectedSectionPointFile) {
    const ConvertCase& c = GetParam();
    const std::string xxx = work / "SURFACE1.TRI.XXX";
    ConvertXYZtoXXX(DataPath(std::string(c.name) + ".rpt"), xxx, c.xyxy, c.xycl, c.falseStart);
    std::vector<std::string> written;
    ASSERT_TRUE(ReadLines(xxx, written));
    EXPECT_EQ(written, ExpectedLines(std::string(c.name) + ".expected"));
    EXPECT_TRUE(messages.shown.empty());
}

// The first line has two vertices and no false start; the second has a bend at 30,40 and starts at
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTest,
    ::testing::Values(ConvertCase{"cross", "100.000,200.000,100.000,240.000", "100.000,220.000", 0},
                      ConvertCase{"long", "0.000,0.000,30.000,40.000,30.000,100.000", "0.000,0.000", 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionsTest, ConverterReportsWhatItCannotRead) {
    const std::string xxx = work / "out.XXX";
    // A report that cannot be opened gives a message and no output file, not an exception.
    ConvertXYZtoXXX(work / "missing.rpt", xxx, "0,0,1,1", "0,0", 0);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error Opening " + (work / "missing.rpt")});
    EXPECT_FALSE(std::filesystem::exists(xxx));

    WriteLines(work / "bad.rpt", {"1.0, 2.0, level, , ,"});
    // This report opens, but its third field is not a number, and that does throw.
    EXPECT_THROW(ConvertXYZtoXXX(work / "bad.rpt", xxx, "0,0,1,1", "0,0", 0), VnError);
}

} // namespace
} // namespace vn::sections::test
