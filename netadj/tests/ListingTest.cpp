// The listing and coordinate file of whole runs, compared with reviewed golden files,
// and the run's switches and outcomes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "NetadjTestSupport.h"
#include "netadj/LsqDataFile.h"
#include "netadj/LsqListing.h"
#include "netadj/NetadjTexts.h"
#include "netadj/ParallelWork.h"

namespace Netadj {
namespace {

using namespace Testing;

// A fixed moment keeps the compared files independent of the clock. tm_year counts from 1900 and
// tm_mon from 0, so 126, 2, 7 is 7 March 2026, at 09:05:00; the members not set here stay zero.
std::tm FixedRunTime() {
    std::tm t{};
    t.tm_year = 126; // 2026
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// string is not replaced again. The searched string must not be empty, since an empty string is
// found at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The file with the run's folders replaced, so that it compares across machines.
std::string Normalised(const std::string& path, const WorkFolder& work) {
    std::string text = ReadFile(path);
    text = ReplaceAll(text, work.Path().string(), "<WORK>");
    return ReplaceAll(text, std::string(NETADJ_TEST_DATA), "<DATA>");
}

// Compares with the golden file. NETADJ_REGENERATE=1 rewrites it and fails, so a
// regenerating run never passes for a checked one: review the diff, then run again.
void ExpectGolden(const std::string& actual, const std::string& goldenName) {
    // The text is compared line by line instead of as a whole, so that a failure names the first
    // line that differs.
    const std::string golden = DataPath(goldenName);
    // Being set is what counts, not the value: NETADJ_REGENERATE=0 rewrites the files too.
    if (std::getenv("NETADJ_REGENERATE")) {
        // Binary mode writes the CR LF line ends through unchanged. The temporary stream is closed
        // at the end of the statement, so the file is complete before the failure is reported.
        std::ofstream(golden, std::ios::binary) << actual;
        ADD_FAILURE() << golden << " was regenerated (NETADJ_REGENERATE is set): nothing was checked; "
                      << "review the diff and run the tests again without it";
        return;
    }
    const std::string expected = ReadFile(golden);
    // With an empty golden text the loop below would compare nothing, so the check stops here.
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int line = 1; std::getline(e, lineE); ++line) {
        // A failing ASSERT returns from this helper alone. The calling test goes on, so a listing
        // that differs doesn't keep the coordinate file from being compared.
        ASSERT_TRUE(static_cast<bool>(std::getline(a, lineA)))
            << goldenName << " ends early at line " << line;
        // std::getline removes the LF but leaves the CR in the line, so a changed line end shows
        // up as a difference here.
        ASSERT_EQ(lineA, lineE) << goldenName << " line " << line;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(a, lineA))) << goldenName << " has more lines: " << lineA;
}

// One whole run: the data file and the two golden files are names within the test data folder, and
// the mode is the one handed to the run request.
struct GoldenCase {
    const char* data;
    int mode;
    const char* listing;
    const char* coordinates;
};

// On one thread the steps that may run side by side run one after the other: the
// files and the progress are the same either way.
TEST(NetadjListing, RunsWriteTheReviewedListingAndCoordinateFile) {
    for (GoldenCase c :
         {GoldenCase{"level_loop.txt", 1, "level_loop.listing", "level_loop.coordinates"},
          GoldenCase{"plan_small.txt", 2, "plan_small.listing", "plan_small.coordinates"},
          GoldenCase{"plan_levels.txt", 3, "plan_levels.listing", "plan_levels.coordinates"}}) {
        std::string firstProgress;
        // The run on one thread comes first and sets the progress text that the run on four
        // threads must repeat. Both are held against the same golden files.
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.data) + " on " + std::to_string(threads) + " threads");
            SetWorkerThreads(threads);
            // A new folder for each run keeps files left by the previous thread count from
            // satisfying the checks below.
            WorkFolder work;
            RunRequest request = RequestFor(work, DataPath(c.data), c.mode);
            request.runTime = FixedRunTime();
            RecordedRun run = RunAdjustment(request);
            // Put back before the first ASSERT, because a failing ASSERT leaves the test at once
            // and later tests would keep this thread count.
            SetWorkerThreads(0);
            ASSERT_EQ(run.outcome.result, 0) << run.progress;
            EXPECT_EQ(run.coordinatePath, request.coordinatePath);
            const std::string listing = Normalised(request.listingPath, work);
            // The first LF must directly follow the first CR. If the text has no line end at all,
            // the left side is npos and the right side wraps round to 0, so that fails too. The
            // later lines are covered by the golden comparison, which sees their CR.
            EXPECT_EQ(listing.find('\n'), listing.find("\r\n") + 1) << "lines end in CR LF";
            ExpectGolden(listing, c.listing);
            ExpectGolden(Normalised(request.coordinatePath, work), c.coordinates);
            EXPECT_FALSE(std::filesystem::exists(work.File("PRINTFIL.TMP")));
            EXPECT_FALSE(std::filesystem::exists(work.File("BAANDFIL.TMP")));
            const std::string progress = ReplaceAll(run.progress, work.Path().string(), "<WORK>");
            // The messages may name the work folder, which differs from run to run, so the
            // progress is compared after that path is replaced.
            if (firstProgress.empty()) firstProgress = progress;
            EXPECT_EQ(progress, firstProgress);
        }
    }
}

// The known answers of a data file: "<kind> <point> <values...>" lines of its
// ".answers" file, "#" lines naming where the values come from.
std::vector<std::pair<std::string, std::vector<double>>> KnownAnswers(const std::string& name,
                                                                      const std::string& kind) {
    std::istringstream file(ReadFile(DataPath(name)));
    std::vector<std::pair<std::string, std::vector<double>>> answers;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string k, point;
        // Comment lines need no case of their own: their first word begins with "#" and so differs
        // from the wanted kind. Blank lines and lines with a single word fail the extraction.
        if (!(fields >> k >> point) || k != kind) continue;
        std::vector<double> values;
        // Reading stops at the end of the line or at the first word that is not a number. The
        // count of values is not checked here, so the callers index only as many as their kind of
        // line holds.
        for (double v; fields >> v;) values.push_back(v);
        answers.emplace_back(point, values);
    }
    return answers;
}

// Mode 3: plan, then levels from trig heights, with a registered block and a polar
// shot; the observations were made from the true coordinates of plan_levels.answers.
TEST(NetadjRun, PlanThenLevelsRecoversTheTrueNetwork) {
    WorkFolder work;
    RecordedRun run = RunAdjustment(RequestFor(work, DataPath("plan_levels.txt"), 3));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    // Mode 3 adjusts twice, first the plan and then the levels, and each leaves its own pass.
    ASSERT_EQ(run.passes.size(), 2u);
    const auto truth = KnownAnswers("plan_levels.answers", "truth");
    ASSERT_EQ(truth.size(), 3u);
    for (const auto& [name, enz] : truth) {
        const Point* p = nullptr;
        // The pointer refers into run.points, which must stay unchanged while it is used. If a
        // name occurred twice the last point would win; a name that is not found leaves the null
        // pointer for the ASSERT.
        for (const Point& q : run.points) p = q.name == name ? &q : p;
        ASSERT_NE(p, nullptr);
        // The tolerance is 2 mm in each coordinate: the adjusted values are estimates and are not
        // expected to match the truth to the last digit.
        EXPECT_NEAR(p->e, enz[0], 2e-3) << name;
        EXPECT_NEAR(p->n, enz[1], 2e-3) << name;
        EXPECT_NEAR(p->z, enz[2], 2e-3) << name;
    }
    const auto polar = KnownAnswers("plan_levels.answers", "polar");
    ASSERT_EQ(polar.size(), 1u);
    const std::string coordinates = ReadFile(work.File("coords.txt"));
    // Builds the whole line, so that the column positions are checked along with the values. The
    // widths 1+9, 1+12, 1+11 and 1+9 put the name in columns 1-10 and the numbers in 12-23, 25-35
    // and 37-45, the layout that the survey computations read.
    const std::string expected = " " + Text(polar[0].first, 9, 9, true) + " " +
                                 Fixed(polar[0].second[0], 12, 3) + " " + Fixed(polar[0].second[1], 11, 3) +
                                 " " + Fixed(polar[0].second[2], 9, 3) + " \r\n";
    EXPECT_NE(coordinates.find(expected), std::string::npos) << expected << "\n" << coordinates;
    const std::string listing = ReadFile(work.File("listing.txt"));
    // The listing holds Danish letters as single ISO 8859-1 bytes, so the expected texts spell
    // them as hex escapes and don't depend on the encoding of the source.
    EXPECT_NE(listing.find("   M\xe5lestok=1.00000"), std::string::npos);
    EXPECT_NE(listing.find("Nulplansforskydning = 10.000\r\n"), std::string::npos);
    EXPECT_NE(listing.find("Ialt 1 pol\xe6reskud er tilf\xf8jet koordinatfilen"), std::string::npos);
}

// The coordinate lines as the survey computations read them back: the point number
// in columns 1-10, easting 12-23, northing 25-35, elevation 37-45 (from 1).
TEST(NetadjListing, ComputationsReadTheCoordinateLinesBack) {
    WorkFolder work;
    RecordedRun run = RunAdjustment(RequestFor(work, DataPath("plan_small.txt"), 2));
    ASSERT_EQ(run.outcome.result, 0);
    std::istringstream listing(ReadFile(work.File("listing.txt")));
    std::string line;
    // rfind with position 0 matches at the start of the line alone. If the heading never comes,
    // the stream runs out, nothing is read below and the final count fails.
    while (std::getline(listing, line) && line.rfind("Final Coordinates and Error Ellipses:", 0) != 0) {
    }
    std::getline(listing, line); // header
    std::getline(listing, line); // the further line
    int read = 0;
    // The table ends at an empty line, which still holds its CR after std::getline has taken the
    // LF.
    while (std::getline(listing, line) && line != "\r") {
        const std::string name(TrimSpaces(line.substr(0, 10)));
        // Columns counted from 1 become offsets from 0: easting 12-23 is offset 11 with 12
        // characters, northing 25-35 is offset 24 with 11.
        const double e = std::stod(line.substr(11, 12)), n = std::stod(line.substr(24, 11));
        for (const Point& p : run.points) {
            if (p.name != name) continue;
            // The file carries three decimals, so rounding may move a value by half a unit of the
            // last one, 0.0005.
            EXPECT_NEAR(e, p.e, 0.0005) << name;
            EXPECT_NEAR(n, p.n, 0.0005) << name;
            ++read;
        }
    }
    // Counts the lines whose name matched a point, so an empty table or misplaced name columns
    // can't pass unnoticed.
    EXPECT_EQ(read, 5);
}

// No start point gives an order below the limit: the search runs once and the run
// goes on with the automatic start instead of searching again without end.
TEST(NetadjRun, PointOrderSearchIsBounded) {
    WorkFolder work;
    RunRequest request = RequestFor(work, DataPath("plan_small.txt"), 2);
    request.optimiseOrder = false;
    // This limit sets off the search although optimiseOrder is false, and it is too low for any
    // start point of this network to meet.
    request.largestOrderEstimate = 0.1;
    RecordedRun run = RunAdjustment(request);
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_TRUE(run.outcome.converged);
    const std::string search = "Punktr\xe6kkef\xf8lgen optimeres:";
    const size_t first = run.progress.find(search);
    ASSERT_NE(first, std::string::npos) << run.progress;
    // Looking again from one character past the first hit shows that the search was not announced
    // a second time.
    EXPECT_EQ(run.progress.find(search, first + 1), std::string::npos) << run.progress;
    // The name after "pkt: " is blank when the start is automatic, so the line end follows
    // directly.
    EXPECT_NE(run.progress.find("Nettet oprulles fra pkt: \r\n"), std::string::npos) << run.progress;
}

// Both cases point into a folder that is not created, so that opening a file there fails. Each
// must end with result 255, exactly one message and no temporary print file left in the work
// folder.
TEST(NetadjRun, UnwritableFilesEndTheRunWithTheirMessage) {
    WorkFolder work;
    const std::string missing = work.File("no/such/folder");
    RunRequest noWorkFolder = RequestFor(work, DataPath("plan_small.txt"), 2);
    noWorkFolder.workFolder = missing;
    RunRequest noListing = RequestFor(work, DataPath("plan_small.txt"), 2);
    noListing.listingPath = missing + "/listing.txt";
    const std::pair<RunRequest, std::string> cases[] = {
        {noWorkFolder, Texts::kBandFile},
        {noListing, "\r\n" + std::string(Texts::kCannotOpen) + noListing.listingPath + "\r\n"},
    };
    for (const auto& [request, message] : cases) {
        RecordedRun run = RunAdjustment(request);
        EXPECT_EQ(run.outcome.result, 255);
        ASSERT_EQ(run.messages.size(), 1u) << run.progress;
        EXPECT_EQ(run.messages[0], message);
        EXPECT_FALSE(std::filesystem::exists(work.File("PRINTFIL.TMP")));
    }
}

TEST(NetadjRun, FreeNetworkIsRefusedWithoutTouchingFiles) {
    WorkFolder work;
    RunRequest request = RequestFor(work, DataPath("plan_small.txt"), 2);
    request.freeNetwork = true;
    // Both output files get known contents first, so that merely opening one for writing would
    // show as lost text. The empty progress shows that the refusal comes before any reported step.
    work.Write("listing.txt", "old listing");
    work.Write("coords.txt", "old coordinates");
    RecordedRun run = RunAdjustment(request);
    EXPECT_EQ(run.outcome.result, 255);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], Texts::kFreeNetwork);
    EXPECT_EQ(run.progress, "");
    EXPECT_EQ(ReadFile(work.File("listing.txt")), "old listing");
    EXPECT_EQ(ReadFile(work.File("coords.txt")), "old coordinates");
}

TEST(NetadjRun, AnalysisOnlyComputesErrorsFromGeometryAndWritesNoCoordinates) {
    WorkFolder work;
    RunRequest request = RequestFor(work, DataPath("plan_small.txt"), 2);
    request.analysisOnly = true;
    // Starts the file empty, so the check below finds any coordinates the run might write.
    work.Write("coords.txt", "");
    RecordedRun run = RunAdjustment(request);
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    // No observed values enter, so the correction is 0.000 and the mean error stays at 1.00. One
    // iteration is enough, and Sigma Zero is 1.00 in the listing for the same reason.
    EXPECT_NE(run.progress.find("Iteration 1.....Max ret: 0.000 Mpv=1.00\r\n"), std::string::npos)
        << run.progress;
    EXPECT_EQ(run.progress.find("Iteration 2"), std::string::npos);
    EXPECT_TRUE(run.coordinatePath.empty());
    EXPECT_EQ(ReadFile(work.File("coords.txt")), "");
    const Point& p3 = run.points[2];
    // The cofactors still come out of the geometry, even though the coordinates do not move.
    EXPECT_GT(p3.qEE, 0);
    EXPECT_DOUBLE_EQ(p3.e, 1150.04); // provisional coordinates are not corrected
    const std::string listing = ReadFile(work.File("listing.txt"));
    EXPECT_EQ(listing.find("Coordinates are stored"), std::string::npos);
    EXPECT_NE(listing.find("Sigma Zero: 1.00"), std::string::npos);
}

TEST(NetadjRun, UnconvergedRunLeavesNoCoordinateFile) {
    // Three distances to a point from circles that never meet: Gauss-Newton wanders.
    WorkFolder work;
    RunRequest request = RequestFor(work, DataPath("unconverged.txt"), 2);
    // Old contents show that the run empties the file, so coordinates of an earlier run can't be
    // taken for the result of this one.
    work.Write("coords.txt", "coordinates of an earlier run\r\n");
    RecordedRun run = RunAdjustment(request);
    // Failing to converge is not an error result. A caller has to look at converged, or at the
    // empty coordinatePath, to tell this run from a good one.
    EXPECT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_FALSE(run.outcome.converged);
    // The iteration stops at its limit of 100.
    EXPECT_EQ(run.outcome.iterations, 100);
    EXPECT_TRUE(run.coordinatePath.empty());
    EXPECT_EQ(ReadFile(work.File("coords.txt")), "");
    const std::string listing = ReadFile(work.File("listing.txt"));
    EXPECT_EQ(listing.find("Coordinates are stored"), std::string::npos);
    EXPECT_NE(listing.find("Final Coordinates and Error Ellipses:"), std::string::npos);
    EXPECT_EQ(listing.find("nan"), std::string::npos);
}

TEST(NetadjRun, NetworkWithoutObservationsWritesOnlyTheListing) {
    WorkFolder work;
    std::string path = work.Write(
        "data.txt", PlanFile({PlanPointLine("1", 1000, 1000)},
                             {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1100, 1000)}, {}));
    RecordedRun run = RunAdjustment(RequestFor(work, path, 2));
    EXPECT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_EQ(run.progress.find("Iteration"), std::string::npos);
    EXPECT_TRUE(run.coordinatePath.empty());
    // Point 2 is given as 1100, 1000 and listed as 1000.000, 1100.000, because the listing puts
    // easting first. Without observations the coordinates appear as they were given.
    EXPECT_NE(ReadFile(work.File("listing.txt")).find(" 2             1000.000    1100.000"),
              std::string::npos);
}

// Cofactors of a point with the semi-axes and bearing expected from them. A null bearing means
// that the direction is checked for being finite and nothing more.
struct EllipseCase {
    double qEE, qEN, qNN;
    double major, minor;
    const char* bearing;
};

// The squared semi-axes are s + r and s - r, with s = (qEE + qNN) / 2 and r = sqrt(((qEE - qNN) /
// 2)^2 + qEN^2). For 1, 1.0000001, 1 that makes s - r = -0.0000001, whose root would be NaN, so
// the minor axis must come out as 0. For 1, 0, 4 it gives 4 and 1, hence axes 2 and 1 with the
// longer one north.
TEST(NetadjListing, ErrorEllipseOfDegenerateCovarianceIsFinite) {
    const EllipseCase cases[] = {
        {4, 0, 4, 2, 2, "000.00'00\""},         // circle: bearing 0
        {1, 1.0000001, 1, 1.41421, 0, nullptr}, // rounding makes s - r negative
        {0, 0, 0, 0, 0, "000.00'00\""},         // nothing known
        {1, 0, 4, 2, 1, "000.00'00\""},         // major axis north
        {4, 0, 1, 2, 1, "090.00'00\""},         // major axis east
    };
    for (const EllipseCase& c : cases) {
        ErrorEllipse e = EllipseOf(c.qEE, c.qEN, c.qNN, 1.0);
        EXPECT_NEAR(e.major, c.major, 1e-5) << c.qEE << " " << c.qEN << " " << c.qNN;
        EXPECT_NEAR(e.minor, c.minor, 1e-5) << c.qEE << " " << c.qEN << " " << c.qNN;
        EXPECT_TRUE(std::isfinite(e.bearingGon));
        if (c.bearing) {
            EXPECT_EQ(GonAsAngleText(e.bearingGon), c.bearing);
        }
    }
}

TEST(NetadjListing, AngleTextCarriesRoundedSeconds) {
    EXPECT_EQ(GonAsAngleText(0), "000.00'00\"");
    EXPECT_EQ(GonAsAngleText(100), "090.00'00\"");
    EXPECT_EQ(GonAsAngleText(399.99999), "000.00'00\""); // 359.59'59.97" rounds over
    EXPECT_EQ(GonAsAngleText(-100), "270.00'00\"");
    EXPECT_EQ(GonAsAngleText(12.3456), "011.06'40\"");
}

} // namespace
} // namespace Netadj
