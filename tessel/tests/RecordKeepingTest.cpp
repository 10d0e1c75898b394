#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "QueryFixture.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/PointLocation.h"
#include "tessel/SharedRoutines.h"
#include "tessel/TextFormat.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;
using tessel_test::ReadBytes;
using tessel_test::WriteBytes;
using vn::files::SetFileClock;

// The records kept from one method call to the next: taken again while the files
// are unchanged, read afresh after any change, and never changing an answer.
namespace {

constexpr int32_t kMiddlePoint = 5; // point (1, 1) of the 3 by 3 grid

double Slope(double x, double) {
    return x;
}

int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Clocks by which files count as settled: an hour after now every file written so
// far is settled; one that stands still at the epoch finds every file just written.
int64_t AnHourLater() {
    return SystemNow() + 3'600'000'000'000;
}
int64_t TheEpoch() {
    return 0;
}

class RecordKeepingTest : public tessel_test::QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        SetFileClock(AnHourLater);
    }
    void TearDown() override {
        SetFileClock(nullptr);
        KeepModelRecords(Model(), true);
        QueryTest::TearDown();
    }

    // Opens the model and tells which loading of its points it got; the level of
    // the middle point comes with it.
    uint64_t PointsLoaded(const std::string& model, double* middleLevel = nullptr) {
        EXPECT_TRUE(OpenModel(Model(), ModelFileSet(model))) << model;
        uint64_t id = Model().bxy.ContentId();
        EXPECT_TRUE(ReadPoint(Model(), kMiddlePoint));
        if (middleLevel) *middleLevel = Model().point.z;
        highest = Model().extents.zmax;
        EXPECT_TRUE(CloseModelFiles(Model()));
        return id;
    }

    double highest = 0.0; // the highest level of the model last opened
};

// The point file with the middle point raised by 10, as bytes.
std::string RaisedPoints(const std::string& model) {
    const std::string bxy = ModelFileSet(model).Name("BXY");
    auto points = tessel_test::ReadRecords<PointRecord>(bxy);
    points[kMiddlePoint - 1].z += 10.0;
    return std::string(reinterpret_cast<const char*>(points.data()), points.size() * sizeof(PointRecord));
}

struct ChangeCase {
    const char* how;
    std::function<void(const std::string& model)> change;
};

TEST_F(RecordKeepingTest, KeptRecordsServeOnlyWhileTheFileIsUnchanged) {
    const ChangeCase cases[] = {
        {"rewritten in place",
         [](const std::string& model) { WriteBytes(ModelFileSet(model).Name("BXY"), RaisedPoints(model)); }},
        {"replaced by a file renamed over it",
         [](const std::string& model) {
             const std::string bxy = ModelFileSet(model).Name("BXY");
             WriteBytes(bxy + ".new", RaisedPoints(model));
             std::filesystem::rename(bxy + ".new", bxy);
         }},
        {"replaced by a file a record shorter",
         [](const std::string& model) {
             const std::string raised = RaisedPoints(model);
             WriteBytes(ModelFileSet(model).Name("BXY"),
                        raised.substr(0, raised.size() - sizeof(PointRecord)));
         }},
        {"rewritten with its modification time put back",
         [](const std::string& model) {
             const std::string bxy = ModelFileSet(model).Name("BXY");
             auto modified = std::filesystem::last_write_time(bxy);
             WriteBytes(bxy, RaisedPoints(model));
             std::filesystem::last_write_time(bxy, modified);
         }},
        {"edited through the record routines",
         [](const std::string& model) {
             ASSERT_TRUE(OpenModel(Model(), ModelFileSet(model)));
             ASSERT_TRUE(ReadPoint(Model(), kMiddlePoint));
             Model().point.z += 10.0;
             ASSERT_TRUE(WritePoint(Model(), kMiddlePoint));
             ASSERT_TRUE(CloseModelFiles(Model()));
         }},
    };
    std::vector<std::string> models;
    for (size_t i = 0; i < std::size(cases); ++i)
        models.push_back(Write("M" + std::to_string(i), GridModel(3, 3, 0.0, 0.0, 1.0, Slope)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string& model = models[i];
        double level = 0.0;
        const uint64_t first = PointsLoaded(model);
        EXPECT_EQ(PointsLoaded(model, &level), first) << "unchanged files give the kept records";
        EXPECT_EQ(level, 1.0);
        cases[i].change(model);
        EXPECT_NE(PointsLoaded(model, &level), first) << cases[i].how;
        EXPECT_EQ(level, 11.0) << cases[i].how;
        EXPECT_EQ(highest, 11.0) << cases[i].how << ": the summary measures the new points";
    }
}

// A file handed over open keeps its changes in memory until it is taken over and
// flushed, closed, or left for another file: the next opening of its path takes
// the records as they stand.
TEST_F(RecordKeepingTest, AFileHandedOverOpenIsWrittenByTheStepThatLetsItGo) {
    const std::string handed = PathOf("H.BXY"), other = PathOf("O.BXY");
    WriteBytes(other, std::string(sizeof(PointRecord), '\0'));
    PointRecord p;
    auto handOverOnePointMore = [&](RecordFile<PointRecord>& file) {
        p.x += 1.0;
        ASSERT_TRUE(file.Write(file.Count(), p));
        file.HandOverOpen(handed);
        EXPECT_TRUE(file.Flush());
    };
    RecordFile<PointRecord> file;
    ASSERT_TRUE(file.Create(handed));
    handOverOnePointMore(file);
    EXPECT_EQ(ReadBytes(handed).size(), 0u) << "nothing is written while handed over";
    ASSERT_TRUE(file.OpenExisting(handed));
    ASSERT_EQ(file.Count(), 1u);
    EXPECT_EQ(file.At(0).x, 1.0) << "taken as it stands, unwritten";
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(ReadBytes(handed).size(), sizeof(PointRecord)) << "the taker's flush writes it";

    handOverOnePointMore(file);
    ASSERT_TRUE(file.OpenExisting(other));
    EXPECT_EQ(tessel_test::ReadRecords<PointRecord>(handed).at(1).x, 2.0) << "written before another opening";

    ASSERT_TRUE(file.OpenExisting(handed));
    handOverOnePointMore(file);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(tessel_test::ReadRecords<PointRecord>(handed).at(2).x, 3.0) << "written when closed";

    file.KeepRecords(false); // every opening reads the file: nothing is handed over
    ASSERT_TRUE(file.OpenExisting(handed));
    handOverOnePointMore(file);
    EXPECT_EQ(tessel_test::ReadRecords<PointRecord>(handed).size(), 4u);
}

// The extents are measured once for records as they stand, and again after any
// change, however it is made, within one opening of the files.
TEST_F(RecordKeepingTest, ExtentsFollowEveryChangeWhileOpen) {
    const std::string model = Write("CHANGED", GridModel(3, 3, 0.0, 0.0, 1.0, Slope));
    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    EXPECT_EQ(m.extents.zmax, 2.0);
    ASSERT_TRUE(ReadPoint(m, kMiddlePoint));
    m.point.z = 20.0;
    ASSERT_TRUE(WritePoint(m, kMiddlePoint));
    ASSERT_TRUE(WriteModelSummary(m));
    EXPECT_EQ(m.extents.zmax, 20.0) << "written through the record routines";
    m.bxy.At(kMiddlePoint - 1).z = 30.0;
    ASSERT_TRUE(WriteModelSummary(m));
    EXPECT_EQ(m.extents.zmax, 30.0) << "changed in place";
    ASSERT_TRUE(CloseModelFiles(m));
}

TEST_F(RecordKeepingTest, RecordsChangedButNotWrittenAreNotKept) {
    const std::string model = Write("UNSAVED", GridModel(3, 3, 0.0, 0.0, 1.0, Slope));
    PointsLoaded(model);
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(model)));
    Model().bxy.At(kMiddlePoint - 1).z = 99.0; // changed in memory, never marked for writing
    ASSERT_TRUE(CloseModelFiles(Model()));
    double level = 0.0;
    PointsLoaded(model, &level);
    EXPECT_EQ(level, 1.0);
}

// A model opened apart takes the kept records of its unchanged files but writes
// nothing back: its changes, held and taken again within the method, reach
// neither the files nor the records kept for the next opening, and the records
// kept from another model stay kept.
TEST_F(RecordKeepingTest, AModelOpenedApartLeavesItsFilesAndTheKeptRecordsAsTheyWere) {
    const std::string model = Write("APART", GridModel(3, 3, 0.0, 0.0, 1.0, Slope));
    const std::string other = Write("BESIDE", GridModel(3, 3, 0.0, 0.0, 1.0, Slope));
    const std::string bytes = ReadBytes(ModelFileSet(model).Name("BXY"));
    PointsLoaded(model);
    const uint64_t otherKept = PointsLoaded(other);
    ASSERT_TRUE(OpenModelApart(Model(), ModelFileSet(model)));
    EXPECT_EQ(Model().npts, 9);
    ASSERT_TRUE(ReadPoint(Model(), kMiddlePoint));
    Model().point.z += 10.0;
    ASSERT_TRUE(WritePoint(Model(), kMiddlePoint));
    Model().npts = 10; // one point more, as the boundary marking adds them
    ASSERT_TRUE(WritePoint(Model(), 10));
    HeldModel held = TakeModelApart(Model());
    EXPECT_FALSE(Model().bxy.IsOpen());
    ASSERT_EQ(held.points.size(), 10u);
    HoldModelApart(Model(), std::move(held));
    ASSERT_TRUE(ReadPoint(Model(), kMiddlePoint));
    EXPECT_EQ(Model().point.z, 11.0) << "held with its changes";
    EXPECT_TRUE(CloseModelFiles(Model()));
    EXPECT_EQ(ReadBytes(ModelFileSet(model).Name("BXY")), bytes);
    EXPECT_EQ(PointsLoaded(other), otherKept);
    double level = 0.0;
    PointsLoaded(model, &level);
    EXPECT_EQ(level, 1.0);
}

// A file read just after it was written may be written again within the file
// system's time stamp step, leaving size and times as they were: what was read
// then is not kept, and every opening reads the file while it is that fresh.
TEST_F(RecordKeepingTest, FilesChangedAgainAtOnceAreReadAgain) {
    const std::string model = Write("FRESH", GridModel(3, 3, 0.0, 0.0, 1.0, Slope));
    SetFileClock(TheEpoch);
    EXPECT_NE(PointsLoaded(model), PointsLoaded(model)) << "a file just written is read at every opening";
    for (int round = 1; round <= 3; ++round) {
        double level = 0.0;
        PointsLoaded(model);
        WriteBytes(ModelFileSet(model).Name("BXY"), RaisedPoints(model));
        PointsLoaded(model, &level);
        EXPECT_EQ(level, 1.0 + 10.0 * round) << "round " << round;
    }
}

// Records a step wrote are the file's content while its identity holds, settled
// or not: the next opening takes them unread; a file changed after the write in a
// way its identity shows is read afresh.
TEST_F(RecordKeepingTest, RecordsWrittenServeTheNextOpeningUntilTheFileChanges) {
    SetFileClock(TheEpoch); // every file just written: nothing read would be kept
    const std::string path = PathOf("W.BXY");
    PointRecord one;
    one.x = 1.0;
    auto writeOnePoint = [&](RecordFile<PointRecord>& file) {
        EXPECT_TRUE(file.Create(path));
        EXPECT_TRUE(file.Write(0, one));
        const uint64_t written = file.CurrentContent();
        EXPECT_TRUE(file.Close());
        return written;
    };
    const ChangeCase cases[] = {
        {"unchanged", [](const std::string&) {}},
        {"replaced by a file renamed over it",
         [](const std::string& file) {
             PointRecord other;
             other.x = 2.0;
             WriteBytes(file + ".new", std::string(reinterpret_cast<const char*>(&other), sizeof other));
             std::filesystem::rename(file + ".new", file);
         }},
        {"grown by a record",
         [](const std::string& file) {
             auto points = tessel_test::ReadRecords<PointRecord>(file);
             points.push_back(points.front());
             points.front().x = 2.0;
             WriteBytes(file, std::string(reinterpret_cast<const char*>(points.data()),
                                          points.size() * sizeof(PointRecord)));
         }},
    };
    for (const ChangeCase& c : cases) {
        RecordFile<PointRecord> file;
        const uint64_t written = writeOnePoint(file);
        c.change(path);
        ASSERT_TRUE(file.OpenExisting(path)) << c.how;
        const bool unchanged = std::string(c.how) == "unchanged";
        EXPECT_EQ(file.ContentId() == written, unchanged) << c.how << ": taken unread only when unchanged";
        EXPECT_EQ(file.At(0).x, unchanged ? 1.0 : 2.0) << c.how;
        ASSERT_TRUE(file.Close());
    }

    // Written whole from records made aside, as the difference model's points are:
    // the next opening finds them, or what replaced them.
    for (const ChangeCase& c : cases) {
        RecordFile<PointRecord> file;
        RecordFile<PointRecord>::Records records(2, one);
        records[1].x = 3.0;
        ASSERT_TRUE(file.WriteWhole(path, std::move(records))) << c.how;
        EXPECT_EQ(ReadBytes(path).size(), 2 * sizeof(PointRecord)) << c.how;
        c.change(path);
        ASSERT_TRUE(file.OpenExisting(path)) << c.how;
        const bool unchanged = std::string(c.how) == "unchanged";
        EXPECT_EQ(file.At(0).x, unchanged ? 1.0 : 2.0) << c.how;
        const size_t count = unchanged ? 2u : std::string(c.how) == "grown by a record" ? 3u : 1u;
        EXPECT_EQ(file.Count(), count) << c.how;
        ASSERT_TRUE(file.Close());
    }

    RecordFile<PointRecord> file; // written through in pieces, as the triangles are
    ASSERT_TRUE(file.Create(path));
    ASSERT_TRUE(file.WriteThrough(3, [](size_t first, PointRecord* out, size_t n) {
        for (size_t k = 0; k < n; ++k) out[k].x = static_cast<double>(first + k);
    }));
    ASSERT_TRUE(file.Close());
    ASSERT_EQ(tessel_test::ReadRecords<PointRecord>(path).size(), 3u);
    ASSERT_TRUE(file.OpenExisting(path));
    ASSERT_EQ(file.Count(), 3u);
    EXPECT_EQ(file.At(2).x, 2.0);
}

TEST_F(RecordKeepingTest, TriangleInfoSeesTheModelTriangulatedAgain) {
    const std::string dump = PathOf("S.SRT");
    auto triangulate = [&](double lift) {
        std::string text = "VN5 Mass Triangulation Dump\r\n";
        int pt = 1;
        for (double y : {0.0, 5.0, 10.0})
            for (double x : {0.0, 5.0, 10.0})
                text += Text() << "\"GROUND\"," << Fixed{x, 3} << ',' << Fixed{y, 3} << ','
                               << Fixed{x + lift, 3} << ',' << pt++ << ",P,0,0\r\n";
        WriteBytes(dump, text);
        Variant silent(int32_t{2});
        ASSERT_EQ(control.BatchTriangulate(dump, silent), 1);
    };
    auto levelAt = [&](const char* xy) {
        Variant info(std::string(64, ' '));
        EXPECT_EQ(control.GetTriangleInfo(dump, xy, info), 1) << xy;
        return CsvNumber(1, info.AsString().c_str());
    };
    triangulate(0.0);
    EXPECT_DOUBLE_EQ(levelAt("2.5,2.5"), 2.5);
    EXPECT_DOUBLE_EQ(levelAt("7.5,2.5"), 7.5);
    triangulate(100.0);
    EXPECT_DOUBLE_EQ(levelAt("2.5,2.5"), 102.5);
    EXPECT_NEAR(control.doCalcVolToDatum2(dump, 100.0), 500.0, 1e-9);
}

// The same calls give the same answers and reports whether the records are kept
// or every call reads the files.
TEST_F(RecordKeepingTest, KeptRecordsChangeNoAnswer) {
    FixtureModel grid =
        GridModel(6, 6, 10.0, 20.0, 2.0, [](double x, double y) { return 0.3 * x - 0.1 * y; });
    grid.triangles[3].flags |= kFlax; // some hidden ground
    grid.triangles[4].flags |= kFlax;
    const std::string model = Write("SAME", grid);
    const char* places[] = {"13.1,21.7", "11.0,20.5", "14,24", "19.9,29.9", "5,5", "ZEXTENTS", "12.2,27.3"};
    auto run = [&] {
        Model().trace.lastFound = 0;
        std::vector<std::string> out;
        out.push_back(Text() << control.GetXsect(model, "10.5,20.5,19.5,29.1,11,29"));
        out.push_back(ReadBytes(PathOf("SAME.RPT")));
        out.push_back(Text() << Fixed{control.doCalcVolToDatum2(model, 3.0), 6});
        out.push_back(ReadBytes(PathOf("SAME.RPT")));
        for (const char* xy : places) {
            Variant info(std::string(64, ' '));
            out.push_back(Text() << control.GetTriangleInfo(model, xy, info) << ' '
                                 << info.AsString().c_str());
        }
        out.push_back(ReadBytes(PathOf("SAME.RPT")));
        return out;
    };
    const uint64_t before = PointsLoaded(model);
    const std::vector<std::string> kept = run();
    EXPECT_EQ(PointsLoaded(model), before) << "the calls took the kept records";
    KeepModelRecords(Model(), false);
    EXPECT_EQ(run(), kept);
    EXPECT_NE(PointsLoaded(model), PointsLoaded(model)) << "with keeping off every opening reads the files";
}

} // namespace

// A model asked for by one spelling finds its files in another letter case (as
// copied from a system that ignores case): the answers are those of the files as
// spelled, the report grows in the file that is there, none is made beside it,
// and the records kept serve the next call.
TEST_F(RecordKeepingTest, FilesInAnotherLetterCaseAnswerAsTheSpelledOnes) {
    FixtureModel grid = GridModel(4, 4, 0.0, 0.0, 5.0, [](double x, double y) { return 0.2 * x + 0.1 * y; });
    const std::string spelled = Write("ASKED", grid);
    const std::string other = Write("OTHER", grid);
    WriteBytes(PathOf("ASKED.RPT"), "before\r\n");
    WriteBytes(PathOf("OTHER.RPT"), "before\r\n");
    for (const char* extension : {"BXY", "FTR", "TRI", "FRA", "RPT"})
        if (std::filesystem::exists(PathOf(std::string("OTHER.") + extension)))
            std::filesystem::rename(PathOf(std::string("OTHER.") + extension),
                                    PathOf(std::string("other.") + extension));
    auto answers = [&](const std::string& model) {
        Model().trace.lastFound = 0;
        std::string out;
        for (const char* xy : {"3.1,1.3", "12.1,7.3", "ZEXTENTS"}) {
            Variant info(std::string(64, ' '));
            out += Text() << control.GetTriangleInfo(model, xy, info) << ' ' << info.AsString().c_str()
                          << '\n';
        }
        return out;
    };
    const std::string expected = answers(spelled);
    EXPECT_EQ(answers(other), expected);
    EXPECT_FALSE(std::filesystem::exists(PathOf("OTHER.RPT"))) << "no report made beside the one there";
    EXPECT_EQ(ReadBytes(PathOf("other.RPT")), ReadBytes(PathOf("ASKED.RPT")));
    EXPECT_EQ(PointsLoaded(other), PointsLoaded(other)) << "the kept records serve the next opening";
}
