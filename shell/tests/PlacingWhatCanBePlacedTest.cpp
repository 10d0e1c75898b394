// The import, the computations and the reprocess place what can be placed and
// name the rest, as a user would meet it headless: a station the computations
// cannot place never blocks the survey's other points. Each case is judged
// against its sound twin, the same survey without the station: the points
// exported are the twin's, and the run completes (exit 0) with the station
// named on standard error.
#include "ShellFixture.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

using vn::test::ProgramRun;
using vn::test::RunProgram;
using vn::test::TempAppFolder;
using vn::test::TestDataPath;

struct Point {
    double x = 0, y = 0;
};

// The points of an export by name (the last of a name kept).
std::map<std::string, Point> Exported(const std::string& path) {
    std::map<std::string, Point> points;
    std::istringstream in(TempAppFolder::read(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() >= 3) points[fields[0]] = {std::stod(fields[1]), std::stod(fields[2])};
    }
    return points;
}

std::set<std::string> Names(const std::map<std::string, Point>& points) {
    std::set<std::string> names;
    for (const auto& [name, point] : points) names.insert(name);
    return names;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

class PlacingWhatCanBePlaced : public vn::test::HeadlessProgramTest {
protected:
    // The settings of a fresh installation, least squares on or off.
    void Settings(bool leastSquares) {
        folder.write("config/varnel/varnel.ini", "[FOLDERS]\r\nMASTERLIB=" + library_ +
                                                     "\r\n[ImportSettings]\r\nHideDialog=1\r\nAdjustLSQ=" +
                                                     (leastSquares ? "1" : "0") + "\r\n");
    }
    void SetUp() override {
        library_ = vn::test::WriteMasterLibrarySettings(folder);
        Settings(false);
        folder.write("control.stn", TempAppFolder::read(TestDataPath("day/control.stn")));
    }
    ProgramRun Run(const std::string& script, const std::string& answers = "") {
        folder.write("run.scr", script);
        std::string arguments = "--headless --script run.scr";
        if (!answers.empty()) {
            folder.write("run.answers", answers);
            arguments += " --answers run.answers";
        }
        return RunProgram(folder, arguments);
    }
    std::map<std::string, Point> Export(const std::string& name) {
        return Exported(folder.root() + "/" + name);
    }

    // The day's field file with an angle-only reference observation from S1
    // to a target CH added after its third line.
    static std::string SiteWithReferenceObservation() {
        std::string gsi = TempAppFolder::read(TestDataPath("day/site.gsi"));
        std::size_t third = 0;
        for (int line = 0; line < 3; ++line) third = gsi.find('\n', third) + 1;
        gsi.insert(third, "*11....+00000000000000CH 71....+00000000000000RO 87...0+0000000000001500 "
                          "21...4+0000000010000000 22...4+0000000009000000 \r\n");
        return gsi;
    }

    // Whether the run names the angle-only target CH: left out by the import
    // (an observation without a distance) or by the computations.
    static bool NamesCH(const ProgramRun& run) {
        return run.errors.find("The stations CH are not fixed") != std::string::npos ||
               run.output.find("the shot \"CH\" has no slope distance") != std::string::npos;
    }

    std::string library_;
};

// The day's field file with an angle-only reference observation from S1 to a
// target CH added: CH is left without coordinates and named, least squares
// on or off, and every point of the day's field file is exported as without it.
TEST_F(PlacingWhatCanBePlaced, AnAngleOnlyTargetBesideFixedStationsIsNamedAndTheRestAccepted) {
    folder.write("site-ro.gsi", SiteWithReferenceObservation());
    folder.write("site.gsi", TempAppFolder::read(TestDataPath("day/site.gsi")));
    const std::string script = "new\r\nimportstn control.stn\r\nimport FILE\r\nexportxyz OUT\r\n";
    auto with = [&](const char* file, const char* out) {
        std::string text = script;
        text.replace(text.find("FILE"), 4, file);
        text.replace(text.find("OUT"), 3, out);
        return Run(text);
    };
    const ProgramRun twin = with("site.gsi", "twin.xyz");
    ASSERT_EQ(twin.status, 0) << twin.output << twin.errors;
    const std::set<std::string> sound = Names(Export("twin.xyz"));
    for (const bool leastSquares : {false, true}) {
        SCOPED_TRACE(leastSquares ? "least squares on" : "least squares off");
        Settings(leastSquares);
        const ProgramRun run = with("site-ro.gsi", "ro.xyz");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_TRUE(NamesCH(run)) << run.errors << run.output;
        EXPECT_NE(run.output.find("Import Complete!"), std::string::npos) << run.output;
        EXPECT_EQ(Joined(Names(Export("ro.xyz"))), Joined(sound));
    }
}

// The same field file first imported with no station file (the survey in its
// own frame: CH gets assumed coordinates), then the control imported and the
// computations run again: CH is named and loses the place the first accept
// gave it, so the export holds the twin's points and no made-up CH.
TEST_F(PlacingWhatCanBePlaced, AStationLeftOutLosesTheCoordinatesAnEarlierAcceptGaveIt) {
    folder.write("site.gsi", TempAppFolder::read(TestDataPath("day/site.gsi")));
    folder.write("site-ro.gsi", SiteWithReferenceObservation());
    const ProgramRun twin = Run("new\r\nimport site.gsi\r\nimportstn control.stn\r\nsaveas twin.VN5\r\n"
                                "comps\r\nexportxyz twin.xyz\r\n",
                                "Yes\r\n");
    ASSERT_EQ(twin.status, 0) << twin.output << twin.errors;
    const std::set<std::string> sound = Names(Export("twin.xyz"));
    ASSERT_TRUE(sound.count("S1")) << Joined(sound);
    const ProgramRun run = Run("new\r\nimport site-ro.gsi\r\nimportstn control.stn\r\nsaveas x.VN5\r\n"
                               "comps\r\nexportxyz c.xyz\r\n",
                               "Yes\r\n");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(NamesCH(run)) << run.errors << run.output;
    EXPECT_EQ(Joined(Names(Export("c.xyz"))), Joined(sound));
}

// The day's job with a set-up nothing observes appended: the import, "comps"
// and "reprocess" complete, name ZZ9, and export the job's points; its shot
// is left without coordinates, never placed at a made-up place.
TEST_F(PlacingWhatCanBePlaced, ASetUpNobodyObservesIsNamedAndTheSurveyCompletes) {
    const std::string job = TempAppFolder::read(TestDataPath("day/site.job"));
    folder.write("site.job", job);
    folder.write("s2.job",
                 job + "2=ZZ9\r\n3=1.500\r\n5=9001\r\n4=TREE\r\n7=10.0000\r\n8=90.0000\r\n9=10.000\r\n");
    const ProgramRun twin = Run("new\r\nimportstn control.stn\r\nimport site.job\r\nexportxyz twin.xyz\r\n");
    ASSERT_EQ(twin.status, 0) << twin.output << twin.errors;
    const std::set<std::string> sound = Names(Export("twin.xyz"));
    const ProgramRun run = Run("new\r\nimportstn control.stn\r\nimport s2.job\r\nexportxyz a.xyz\r\ncomps\r\n"
                               "exportxyz b.xyz\r\nreprocess\r\nexportxyz c.xyz\r\n");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.errors.find("The set-ups ZZ9 have no coordinates: 1 shot of theirs left without"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output.find(" failed: "), std::string::npos) << run.output;
    for (const char* xyz : {"a.xyz", "b.xyz", "c.xyz"})
        EXPECT_EQ(Joined(Names(Export(xyz))), Joined(sound)) << xyz;
}

// A field file imported with no station file and its computations sent back
// ("Return to Computations": nothing accepted), then reprocessed: a survey in
// its own frame stands at the provisional positions, S1 at (500, 1000), and
// the reprocess says so; every shot is coordinated.
TEST_F(PlacingWhatCanBePlaced, ASurveyWithNoCoordinatesStandsAtTheProvisionalPositions) {
    folder.write("site.gsi", TempAppFolder::read(TestDataPath("day/site.gsi")));
    const ProgramRun run =
        Run("new\r\nimport site.gsi\r\nreprocess\r\nexportxyz own.xyz\r\n", "Yes\r\nCancel\r\n");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Import stopped: the computations were cancelled"), std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("The survey has no control: the set-ups S1 (500.000,1000.000,100.000)"),
              std::string::npos)
        << run.errors;
    const std::map<std::string, Point> points = Export("own.xyz");
    // 1001 is shot from S1, 15.6 m away.
    ASSERT_TRUE(points.count("1001")) << Joined(Names(points));
    EXPECT_LT(std::hypot(points.at("1001").x - 500, points.at("1001").y - 1000), 16.0);
    for (const char* station : {"S1", "S2", "S3", "S4", "S5"}) EXPECT_FALSE(points.count(station)) << station;
}

// Two stations known from a station file and a set-up S3 that observes one of
// them (testdata/compute/one-setup.gsi): the computations name S3 for what its
// observations lack, and the import, "comps" and "reprocess" leave it and its
// three shots without coordinates, never at provisional places beside the
// control. Its station file imported later, "reprocess" computes the survey
// again on it and orients S3 from its back-sight: the shots stand at their truth.
TEST_F(PlacingWhatCanBePlaced, ASetUpBesideControlStandsWhereItsObservationsPutItOrNowhere) {
    for (const char* file : {"one-setup.gsi", "one-setup-control.stn", "one-setup-s3.stn"})
        folder.write(file, TempAppFolder::read(TestDataPath(std::string("compute/") + file)));
    const ProgramRun run =
        Run("new\r\nimportstn one-setup-control.stn\r\nimport one-setup.gsi\r\ncomps\r\n"
            "reprocess\r\nexportxyz left.xyz\r\nimportstn one-setup-s3.stn\r\nreprocess\r\n"
            "exportxyz placed.xyz\r\n",
            "No\r\nNo\r\nNo\r\nNo\r\n");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.errors.find("S3, tied to one known station only (S2): it could stand anywhere round it"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(
        run.errors.find("The set-ups S3 have no coordinates: 3 shots of theirs left without coordinates"),
        std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("provisional"), std::string::npos) << run.errors;
    EXPECT_EQ(Joined(Names(Export("left.xyz"))), "S1 S2");
    EXPECT_NE(
        run.output.find("The control changed since the survey was computed (S3 given coordinates since)"),
        std::string::npos)
        << run.output;
    const std::map<std::string, Point> placed = Export("placed.xyz");
    const std::map<std::string, Point> truth = {
        {"3001", {1000, 2020}}, {"3002", {1010, 2015}}, {"3003", {1005, 2030}}, {"S3", {992.010, 2011.702}}};
    for (const auto& [id, at] : truth) {
        ASSERT_TRUE(placed.count(id)) << id << ": " << Joined(Names(placed));
        EXPECT_LT(std::hypot(placed.at(id).x - at.x, placed.at(id).y - at.y), 0.002) << id;
    }
}

// The day's field file computed in its own frame (no station file), then its
// control imported and "reprocess": the survey is computed again on the control
// and every point stands where the sound twin (the station file first) puts it,
// never at its own-frame place beside the control.
TEST_F(PlacingWhatCanBePlaced, ASurveyInItsOwnFrameTiedToControlLaterIsComputedAgainOnIt) {
    folder.write("site.gsi", TempAppFolder::read(TestDataPath("day/site.gsi")));
    const ProgramRun twin = Run("new\r\nimportstn control.stn\r\nimport site.gsi\r\nexportxyz twin.xyz\r\n");
    ASSERT_EQ(twin.status, 0) << twin.output << twin.errors;
    const ProgramRun run = Run(
        "new\r\nimport site.gsi\r\nimportstn control.stn\r\nreprocess\r\nexportxyz tied.xyz\r\n", "Yes\r\n");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::map<std::string, Point> sound = Export("twin.xyz"), tied = Export("tied.xyz");
    EXPECT_EQ(Joined(Names(tied)), Joined(Names(sound)));
    for (const auto& [id, at] : sound)
        if (tied.count(id)) EXPECT_LT(std::hypot(tied.at(id).x - at.x, tied.at(id).y - at.y), 0.002) << id;
}

} // namespace

// A set-up held at coordinates of its own in the field file (S3's station line
// in testdata/compute/held-setup.gsi gives 990, 2010, 11), observed from S2
// before it is set up, then given its true coordinates by a station file: the
// station file moves it, whether "reprocess" or "comps" follows, and its shots
// stand at their truth, never where the field file's coordinates put them.
TEST_F(PlacingWhatCanBePlaced, AStationFileMovesASetUpHeldAtCoordinatesOfItsOwn) {
    for (const char* file : {"held-setup.gsi", "one-setup-control.stn", "one-setup-s3.stn"})
        folder.write(file, TempAppFolder::read(TestDataPath(std::string("compute/") + file)));
    const std::map<std::string, Point> truth = {{"S3", {992.010, 2011.702}},
                                                {"3001", {1000, 2020}},
                                                {"3002", {1010, 2015}},
                                                {"3003", {1005, 2030}},
                                                {"2001", {1030, 2050}}};
    for (const char* computation : {"reprocess", "comps"}) {
        SCOPED_TRACE(computation);
        const ProgramRun run = Run("new\r\nimportstn one-setup-control.stn\r\nimport held-setup.gsi\r\n"
                                   "exportxyz held.xyz\r\nimportstn one-setup-s3.stn\r\n" +
                                   std::string(computation) + "\r\nexportxyz placed.xyz\r\n");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        const std::map<std::string, Point> held = Export("held.xyz"), placed = Export("placed.xyz");
        ASSERT_TRUE(held.count("S3")) << Joined(Names(held));
        EXPECT_LT(std::hypot(held.at("S3").x - 990, held.at("S3").y - 2010), 0.002);
        for (const auto& [id, at] : truth) {
            ASSERT_TRUE(placed.count(id)) << id << ": " << Joined(Names(placed));
            EXPECT_LT(std::hypot(placed.at(id).x - at.x, placed.at(id).y - at.y), 0.002) << id;
        }
    }
}
