/*
 * Checks how one path yields the names of a model's files, and how records, report lines and whole
 * builds reach those files. Most tests on disk write a tiny model, open it into the shared state
 * that Model() returns, work through that state's current point and feature, and close it before
 * reading the files back. The last one compares complete builds instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"

using namespace TESSELLib;
using tessel_test::WriteBytes;

namespace {

struct NameCase {
    std::string given;
    std::string expected; // the .BXY of the set
};

TEST(ModelFileSet, NamesComeFromTheFileNamesOwnExtension) {
    // The extension starts at the last dot of the file name itself: the dot in the folder site.v2
    // does not count, and SURFACE1.old.TRI loses just .TRI.
    const NameCase cases[] = {
        {"/work/site.v2/SURFACE1.SRT", "/work/site.v2/SURFACE1.BXY"},
        {"/work/site.v2/SURFACE1", "/work/site.v2/SURFACE1.BXY"},
        {"/work/SURFACE1.old.TRI", "/work/SURFACE1.old.BXY"},
        {"C:\\a.b\\S1.tri", "C:\\a.b\\S1.BXY"},
        {"S1.SRT", "S1.BXY"},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelFileSet(c.given).Name("BXY"), c.expected) << c.given;
}

TEST(ModelFileSet, PathsOverTheLimitAreRefused) {
    // The folder part is 202 characters long. With .SRT, 49 letters make a path of 255, the
    // longest accepted, and 50 make 256.
    std::string folder = "/" + std::string(200, 'f') + "/";
    EXPECT_TRUE(ModelFileSet(folder + std::string(255 - folder.size() - 4, 'n') + ".SRT").Valid());
    EXPECT_FALSE(ModelFileSet(folder + std::string(256 - folder.size() - 4, 'n') + ".SRT").Valid());
    // Without an extension the derived names grow by four characters.
    EXPECT_TRUE(ModelFileSet(folder + std::string(251 - folder.size(), 'n')).Valid());
    // The given path has 252 characters, within the limit, but its derived names would have 256.
    EXPECT_FALSE(ModelFileSet(folder + std::string(252 - folder.size(), 'n')).Valid());
    EXPECT_FALSE(ModelFileSet("").Valid());
}

class ModelFilesTest : public tessel_test::TesselTest {
protected:
    // A model of two points, one frame point and no triangles or features.
    void WriteSmallModel() {
        PointRecord p;
        p.pt = 1;
        p.x = 1;
        p.y = 2;
        p.z = 3;
        std::string points(reinterpret_cast<const char*>(&p), sizeof p);
        // The record is reused, so the second point keeps y = 2 from the first. That is why the
        // summary below shows a range of 0.000 in y.
        p.pt = 2;
        p.x = 5;
        p.z = kNoLevel;
        points.append(reinterpret_cast<const char*>(&p), sizeof p);
        WriteBytes(PathOf("M.BXY"), points);
        PointRecord frame;
        frame.x = -9;
        frame.z = kNoLevel;
        WriteBytes(PathOf("M.FRA"), std::string(reinterpret_cast<const char*>(&frame), sizeof frame));
        WriteBytes(PathOf("M.FTR"), "");
        // The empty file has to exist, since a missing .TRI makes the opening fail.
        WriteBytes(PathOf("M.TRI"), "");
    }
};

TEST_F(ModelFilesTest, NamesInAnotherCaseResolveToOneFile) {
    // The .BXY exists in lower case and its name on disk wins. The .FTR is not written, so its
    // name keeps the given case.
    WriteBytes(PathOf("surface1.bxy"), "x");
    EXPECT_EQ(ModelFileSet(PathOf("SURFACE1.SRT")).Name("BXY"), PathOf("surface1.bxy"));
    EXPECT_EQ(ModelFileSet(PathOf("SURFACE1.SRT")).Name("FTR"), PathOf("SURFACE1.FTR"));
}

TEST_F(ModelFilesTest, PointNumbersAddressModelAndFramePoints) {
    WriteSmallModel();
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(PathOf("M.TRI"))));
    ModelState& m = Model();
    EXPECT_EQ(m.npts, 2);
    EXPECT_EQ(m.nframe, 1);
    EXPECT_EQ(m.firstFrame, 1000000);
    ASSERT_TRUE(ReadPoint(Model(), 1000000));
    EXPECT_EQ(m.point.x, -9) << "frame point 1,000,000 is the first .FRA record";
    EXPECT_FALSE(ReadPoint(Model(), 3)) << "no frame record at that number";
    EXPECT_FALSE(ReadPoint(Model(), 0));

    // Reading fills the shared current point and writing stores it under whatever number is given,
    // so point 2 with a new x becomes a frame record while its own record stays.
    ASSERT_TRUE(ReadPoint(Model(), 2));
    m.point.x = 42;
    // Frame numbers count down: 1,000,000 is the first .FRA record and 999,999 the second, the
    // next free place. After that 999,998 would be next, so 999,997 would leave a gap.
    EXPECT_TRUE(WritePoint(Model(), 999999)) << "just past the end of .FRA appends";
    EXPECT_FALSE(WritePoint(Model(), 999997)) << "further out fails";
    // Feature 0 can be read although .FTR is empty, and bears a name of its own. Numbers from 1
    // need a record in the file.
    ASSERT_TRUE(ReadFeature(Model(), 0));
    EXPECT_EQ(m.feature.Name(), "!!!!");
    EXPECT_FALSE(ReadFeature(Model(), 1));
    ASSERT_TRUE(CloseModelFiles(Model()));
    auto frames = tessel_test::ReadRecords<PointRecord>(PathOf("M.FRA"));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].x, 42);
}

TEST_F(ModelFilesTest, SummaryLeavesOutPointsWithoutLevel) {
    WriteSmallModel();
    // No M.SRT is written: the path serves to name the set, whichever extension it carries.
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(PathOf("M.SRT"))));
    ASSERT_TRUE(CloseModelFiles(Model()));
    const std::string once = tessel_test::ReadBytes(PathOf("M.RPT"));
    // The point without a level still counts in the number of points and in the plan extents,
    // where it gives x = 5. The frame point at x = -9 counts in neither.
    EXPECT_EQ(once, "Model Summary\r\n--------------\r\nNum Points  : 2  \r\n"
                    "XY Extents  : 1.000,2.000 to 5.000,2.000\r\nZ Extents   : 3.000 to 3.000\r\n"
                    "XY Range    : 4.000m x 0.000m\r\nZ Range     : 0.000m\r\n\r\n");
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(PathOf("M.SRT"))));
    ASSERT_TRUE(CloseModelFiles(Model()));
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("M.RPT")), once + once) << "each opening appends a summary";
}

// A report line is cut at 271 characters and still ends its line, so the lines
// after it stay lines of their own.
TEST_F(ModelFilesTest, LongReportLinesAreCutWithTheirLineEnd) {
    WriteSmallModel();
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(PathOf("M.SRT"))));
    ASSERT_TRUE(ReportLine(Model(), std::string(300, 'a') + "\n"));
    ASSERT_TRUE(ReportLine(Model(), std::string(271, 'b')));
    ASSERT_TRUE(ReportLine(Model(), "next\n"));
    ASSERT_TRUE(CloseModelFiles(Model()));
    // The line end counts towards the 271 characters: the first line keeps 270 letters and its
    // end. The second fills the limit without a line end and gets none, so "next" carries on the
    // same line.
    const std::string tail = "\r\n\r\n" + std::string(270, 'a') + "\r\n" + std::string(271, 'b') + "next\r\n";
    EXPECT_TRUE(tessel_test::ReadBytes(PathOf("M.RPT")).ends_with(tail)) << "after the summary's blank line";
}

TEST_F(ModelFilesTest, OpeningFailsOnAMissingOrBrokenFile) {
    const char* spoilers[] = {"M.TRI", "M.FRA", "M.BXY"};
    for (const char* file : spoilers) {
        // The model is written anew in each round, so that just one file is missing at a time.
        WriteSmallModel();
        std::filesystem::remove(PathOf(file));
        EXPECT_FALSE(OpenModel(Model(), ModelFileSet(PathOf("M.SRT")))) << file;
        CloseModelFiles(Model());
    }
    WriteSmallModel();
    WriteBytes(PathOf("M.BXY"), std::string(60, '\0'));
    EXPECT_FALSE(OpenModel(Model(), ModelFileSet(PathOf("M.SRT")))) << "a partial point record";
}

// Model files written over those of a larger model are cut to their new length:
// the model has the bytes of one built where no files were.
TEST_F(ModelFilesTest, AModelBuiltOverALargerOneHasTheBytesOfANewOne) {
    Model().host = nullptr;
    auto build = [&](const std::string& folder, int count) {
        // An existing folder is accepted, which lets the second build run in "over" on top of the
        // first one's files.
        std::filesystem::create_directories(PathOf(folder));
        const std::string dump = PathOf(folder + "/S.SRT");
        WriteBytes(dump, tessel_test::DumpOf(tessel_test::MakeSet(tessel_test::SetShape::Uniform, count)));
        CTesselCtrl control;
        control.SetMessageBox([](const std::string&) { return true; });
        Variant mode(int32_t{2});
        EXPECT_EQ(control.BatchTriangulate(dump, mode), 1);
    };
    // The build of 500 points finds the files of 3000 points in its way. Records left past its own
    // end would make its files longer than those in "new".
    build("over", 3000);
    build("over", 500);
    build("new", 500);
    // With .RPT in the list, the report must start afresh too: if the second build added to it,
    // "over" would hold the text of both.
    for (const char* extension : {"BXY", "FTR", "TRI", "FRA", "RPT"})
        EXPECT_EQ(tessel_test::ReadBytes(PathOf(std::string("over/S.") + extension)),
                  tessel_test::ReadBytes(PathOf(std::string("new/S.") + extension)))
            << extension;
}

} // namespace
