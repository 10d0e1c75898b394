// Timed adjustment of generated plan networks (a grid of set-ups observing their
// neighbours with directions and distances, the four corners fixed): the whole run
// with its peak memory, and each iteration's solution and the cofactors beside
// Eigen's sparse LDL' and SuiteSparse's supernodal Cholesky (CHOLMOD, analysed once,
// single-threaded with the reference BLAS) on the same normal equations. The whole
// run is split into its phases by the progress texts the run reports (scan, points,
// observations, order, groups, iterations, standard errors, output), each printed
// with its share; the whole run is held to 3 times its iterations (forming the
// normals, factorisation and solution) at 50,000 points.
#include <sys/resource.h>
#include <unistd.h>

#ifdef NETADJ_BENCH_CHOLMOD
#include <cholmod.h>
#endif

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "netadj/AdjustmentRun.h"
#include "netadj/NetadjTexts.h"
#include "netadj/ParallelWork.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Small deterministic noise in [-1, 1].
double Noise(unsigned seed) {
    // The unsigned products wrap modulo 2^32, which C++ defines, so a seed gives the same noise on
    // each run and the generated file can be repeated.
    seed = seed * 1103515245u + 12345u;
    seed ^= seed >> 13;
    seed *= 2654435761u;
    // The remainder runs from 0 to 20000, so the result moves in steps of 0.0001: 0 gives -1,
    // 10000 gives 0 and 20000 gives 1.
    return ((seed >> 8) % 20001) / 10000.0 - 1.0;
}

// Cuts or pads text to exactly width characters, for the fixed columns of the data file. The cut
// comes first, so the subtraction below cannot wrap: "12" at width 9 becomes "12" and seven
// spaces.
std::string Column(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    return s + std::string(width - s.size(), ' ');
}

// Fixed-point number filled with leading zeros, the width counting the decimal point and any sign:
// 100.03 at width 12 with 3 decimals gives 00000100.030.
std::string Zeros(double value, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, value);
    return buf;
}

// Writes a data file whose true geometry is an exact 100 m grid: known corners, approximate
// coordinates for all points, then one set-up per point. Columns and rows alone decide its
// contents, since the noise comes from running numbers.
std::string GenerateGrid(const std::filesystem::path& path, int columns, int rows) {
    const double spacing = 100.0;
    // Points are numbered from 1 along the rows: with 40 columns, column 0 of row 1 is point 41.
    auto name = [&](int c, int r) { return std::to_string(r * columns + c + 1); };
    auto isCorner = [&](int c, int r) { return (c == 0 || c == columns - 1) && (r == 0 || r == rows - 1); };
    // Binary mode keeps the written \r\n as it stands on a platform that would otherwise translate
    // the \n.
    std::ofstream out(path, std::ios::binary);
    out << "OVERSKRIFT:\r\nGenerated grid\r\n&_Coordinate System: LOCAL\r\n&_Decimals E,N: 3\r\n"
           "KENDTE KOORDINATER OG KOTER:\r\n"
           "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  , Mf  punkt , Mf  kote '\r\n";
    // Northing comes before easting in the file, so the row gives the first number and the column
    // the second; de and dn are offsets from the true grid position in metres.
    auto pointLine = [&](int c, int r, double de, double dn) {
        return std::string(1, ' ') + Column(name(c, r), 9) + " " + Zeros(r * spacing + dn, 12, 3) + " " +
               Zeros(c * spacing + de, 12, 3) + "\r\n";
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (isCorner(c, r)) out << pointLine(c, r, 0, 0);
    // The literal is split after \x9d because a hex escape takes in all hex digits that follow,
    // and the B of the next word is one.
    out << "FOREL\x9d"
           "BIGE KOORDINATER OG KOTER:\r\n"
           "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type / Bem\x91rkning' \r\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            unsigned id = r * columns + c;
            // Corners are repeated here without an offset, so they agree with the known
            // coordinates above. Other points start up to 3 cm off in each axis, which gives the
            // adjustment something to correct.
            double k = isCorner(c, r) ? 0 : 0.03;
            // Seeds 2 * id and 2 * id + 1 give the two axes separate noise, with no seed shared
            // between points.
            out << pointLine(c, r, k * Noise(id * 2), k * Noise(id * 2 + 1));
        }
    }
    out << "M\x8f"
           "LEDATA OG APRIORIMIDDELFEJL:\r\n&_SE Horizontal Angle (secs): 3.0\r\n"
           "&_SE Slope Distance (mm): 2\r\n&_SE Slope Distance (ppm): 2\r\n";
    // Column and row steps to the four neighbours. Inner points observe four of them, edge points
    // three and corners two, as targets outside the grid are skipped below.
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Runs on through all set-ups, so that each direction and each distance draws its noise from
    // its own seed.
    unsigned obs = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            out << "NET\r\n'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm\x91rkning       "
                   "   '\r\n";
            out << "OPST  " << Column(name(c, r), 9) << std::string(37, ' ') << "1.500\r\n";
            // Turns the zero of the set-up's circle, from 0 to 370 gon in steps of 37, so
            // directions are not bearings: the point with index 12 gets 12 % 11 = 1, thus 37 gon.
            const double orientation = 37.0 * ((r * columns + c) % 11);
            for (auto [dc, dr] : steps) {
                int tc = c + dc, tr = r + dr;
                if (tc < 0 || tr < 0 || tc >= columns || tr >= rows) continue;
                // The easting difference goes first in atan2, which measures the angle clockwise
                // from north; 200 / pi turns it into gon. East gives 100, south 200 and west -100.
                double bearing = std::atan2(dc * spacing, dr * spacing) * 200 / kPi;
                // fmod keeps the sign of its argument, so 800 is added first: the lowest case,
                // west (-100) with orientation 370, becomes 330 before noise. The result falls in
                // the 400 gon circle. The noise is at most 0.0008 gon.
                double direction = std::fmod(bearing - orientation + 800.0 + 0.0008 * Noise(obs++), 400.0);
                // The distance is off by at most 2 mm; a separate statement from the direction, so
                // the order in which obs is counted is fixed.
                double distance = spacing + 0.002 * Noise(obs++);
                out << "SATS1 " << Column(name(tc, tr), 9) << std::string(9, ' ') << Zeros(direction, 8, 4)
                    << " 100.0000 " << Zeros(distance, 9, 4) << " 1.500\r\n";
            }
        }
    }
    // The stream is closed as the function returns, so the file is complete when the caller opens
    // it by this path.
    return path.string();
}

// Seconds of each phase of a run, told apart by the progress text that starts it.
class PhaseClock {
public:
    // Time before the first recognised text belongs to no phase, because current_ is still empty
    // then.
    explicit PhaseClock(Clock::time_point start) : start_(start), last_(start) {}
    void Text(std::string_view text) {
        namespace T = Netadj::Texts;
        // Null means that the text starts no phase, and the running one goes on; an empty string
        // means that the running phase ends and none follows.
        const char* phase = nullptr;
        if (text.starts_with(T::kScanning))
            phase = "scan";
        else if (text.starts_with(T::kLoadingPoints))
            phase = "points";
        else if (text.starts_with(T::kConnecting))
            phase = "observations";
        else if (text.starts_with(T::kOrderSearch))
            phase = "order";
        else if (text.starts_with(T::kReadingGroups))
            phase = "groups";
        else if (text.starts_with(T::kIteration))
            phase = "iterations";
        else if (text.starts_with(T::kStandardErrors))
            phase = "standard errors";
        else if (text.starts_with(T::kCoordinatesTo) || text.starts_with(T::kListingTo))
            phase = "output";
        else if (text.starts_with(T::kDone))
            phase = "";
        if (phase) Switch(phase);
    }
    // Books the time of a phase still open, so it is counted even when the run stops without its
    // closing text. A second call adds nothing, as no phase is current by then.
    void End() { Switch(""); }
    // Seconds booked so far, 0 for a phase that never started. A phase still running lacks its
    // latest stretch until the next switch or End.
    double Of(const std::string& phase) const {
        auto it = seconds_.find(phase);
        return it == seconds_.end() ? 0.0 : it->second;
    }
    // Shares are of whole, which must not be zero. They can add up to less than 100%, since time
    // outside the phases is not listed.
    void Print(int points, double whole) const {
        std::printf("plan grid %5d points: phases:", points);
        for (const std::string& phase : order_)
            std::printf(" %s %.2f s (%.0f%%)", phase.c_str(), Of(phase), 100.0 * Of(phase) / whole);
        std::printf("\n");
    }

private:
    // Closes the current phase and opens the next. A phase entered again adds to its earlier time:
    // iteration texts at 1.0, 1.4 and 1.9 s and standard errors at 2.3 s book 0.4 + 0.5 + 0.4 =
    // 1.3 s under "iterations".
    void Switch(const std::string& phase) {
        const Clock::time_point now = Clock::now();
        // Must come before current_ and last_ are replaced, as the elapsed time belongs to the
        // phase being left.
        if (!current_.empty()) seconds_[current_] += std::chrono::duration<double>(now - last_).count();
        // The first entry fixes the phase's place in the printout; later entries leave both the
        // order and the sum alone.
        if (!phase.empty() && seconds_.find(phase) == seconds_.end())
            order_.push_back(phase), seconds_[phase] = 0;
        current_ = phase, last_ = now;
    }
    Clock::time_point start_, last_;
    // Empty while no phase is being timed.
    std::string current_;
    // Phases in the order they first appeared; the map alone would give them alphabetically.
    std::vector<std::string> order_;
    std::map<std::string, double> seconds_;
};

struct Timed {
    Netadj::RunOutcome outcome;
    std::vector<Netadj::Point> points;
    double seconds = 0;
    // Shared with the progress callback, which holds its own reference, so the clock outlives
    // whichever of the two goes first.
    std::shared_ptr<PhaseClock> phases;
};

// Runs the whole plan adjustment through its public entry, files included, and returns its outcome
// with a copy of the adjusted points. Listing and coordinates get the same names in work for each
// size, so a later run there replaces them.
Timed RunLibrary(const std::string& data, const std::filesystem::path& work) {
    Netadj::RunRequest request;
    request.dataPath = data;
    request.listingPath = (work / "listing.txt").string();
    request.coordinatePath = (work / "coords.txt").string();
    request.workFolder = work.string();
    request.mode = Netadj::RunMode::Plan;
    // The presence of NO_OPT counts, not its value: NO_OPT=0 also turns the order search off.
    request.optimiseOrder = std::getenv("NO_OPT") == nullptr;
    auto start = Clock::now();
    Netadj::RunSinks sinks;
    Timed t;
    t.phases = std::make_shared<PhaseClock>(start);
    // NETADJ_BENCH_PROGRESS=1 prints the run's progress with the seconds since its start.
    const bool print = std::getenv("NETADJ_BENCH_PROGRESS") != nullptr;
    // Captures by value, since the callback is stored in sinks; the shared pointer copy still
    // reaches the clock that t returns.
    sinks.progress = [start, print, phases = t.phases](std::string_view text) {
        phases->Text(text);
        // A string_view need not end in a null character, so its length is passed to printf.
        if (print) std::printf("[%7.3f] %.*s\n", Seconds(start), static_cast<int>(text.size()), text.data());
    };
    Netadj::AdjustmentRun run(request, sinks);
    t.outcome = run.Run();
    // Ends the last phase before the total is taken, so the phases cannot add up to more than the
    // whole run.
    t.phases->End();
    t.seconds = Seconds(start);
    t.points = run.Points().points;
    return t;
}

// The reference: the same normal equations of every iteration, solved by Eigen's
// sparse LDL' with its AMD ordering; and the same cofactors (each point's 2 x 2
// block of the inverse), which Eigen gives only by solving against unit vectors.
struct Comparison {
    // Iterations done by the comparison's own loop, counted apart from those of the timed whole
    // run.
    int iterations = 0;
    double librarySolve = 0, eigenSolve = 0; // seconds per iteration, factorisation and solution
    double cholmodSolve = 0;                 // 0 when CHOLMOD is not built in
    double largestCholmodDifference = 0;     // m
    double libraryCofactors = 0, eigenCofactors = 0;
    double largestSolutionDifference = 0;      // m
    double largestCofactorDifference = 0;      // relative to the largest cofactor
    size_t libraryFactor = 0, eigenFactor = 0; // non-zeros of the factors
    // True when eigenCofactors was scaled up from a sample of the points.
    bool cofactorsSampled = false;
};

using SparseMatrix = Eigen::SparseMatrix<double>;
using EigenLdlt = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>>;

#ifdef NETADJ_BENCH_CHOLMOD
// CHOLMOD's supernodal factorisation, analysed on the first matrix it is given;
// Solve returns seconds for the factorisation and the solution.
class Cholmod {
public:
    // cholmod_start fills common_ with defaults, so the supernodal choice has to be set after it
    // or it would be overwritten.
    Cholmod() {
        cholmod_start(&common_);
        common_.supernodal = CHOLMOD_SUPERNODAL;
    }
    // The factor is freed through common_, so cholmod_finish has to come last.
    ~Cholmod() {
        if (factor_) cholmod_free_factor(&factor_, &common_);
        cholmod_finish(&common_);
    }
    // Copies the system into CHOLMOD's own structures, solves it and copies the solution to x.
    // Only factorisation and solution are timed, not the copies or the analysis. Later matrices
    // must have the non-zero pattern of the first, because the analysis is reused.
    double Solve(const SparseMatrix& lower, const Eigen::VectorXd& b, Eigen::VectorXd& x) {
        const int u = static_cast<int>(lower.rows());
        // The arguments after the size say sorted columns, packed, and stype -1: symmetric with
        // the lower triangle stored. The raw copies below rely on a compressed Eigen matrix, which
        // setFromTriplets leaves.
        cholmod_sparse* a = cholmod_allocate_sparse(u, u, lower.nonZeros(), 1, 1, -1, CHOLMOD_REAL, &common_);
        // One more column pointer than columns; the last one holds the number of non-zeros.
        std::copy(lower.outerIndexPtr(), lower.outerIndexPtr() + u + 1, static_cast<int*>(a->p));
        std::copy(lower.innerIndexPtr(), lower.innerIndexPtr() + lower.nonZeros(), static_cast<int*>(a->i));
        std::copy(lower.valuePtr(), lower.valuePtr() + lower.nonZeros(), static_cast<double*>(a->x));
        cholmod_dense* rhs = cholmod_allocate_dense(u, 1, u, CHOLMOD_REAL, &common_);
        std::copy(b.data(), b.data() + u, static_cast<double*>(rhs->x));
        if (!factor_) factor_ = cholmod_analyze(a, &common_);
        const auto start = Clock::now();
        cholmod_factorize(a, factor_, &common_);
        cholmod_dense* solution = cholmod_solve(CHOLMOD_A, factor_, rhs, &common_);
        const double seconds = Seconds(start);
        // Assigning the map to x copies the values, which must happen before the solution is
        // freed.
        x = Eigen::Map<Eigen::VectorXd>(static_cast<double*>(solution->x), u);
        cholmod_free_dense(&solution, &common_);
        cholmod_free_dense(&rhs, &common_);
        cholmod_free_sparse(&a, &common_);
        return seconds;
    }

private:
    cholmod_common common_{};
    cholmod_factor* factor_ = nullptr;
};
#endif

// Steps the pass engine by hand through the same data file, so that library and reference solve
// identical normals in each iteration. The library's solution drives the corrections; the others
// are only compared with it or with each other. cofactorStride must be at least 1, or the sampling
// loop would not advance.
Comparison CompareWithEigen(const std::string& data, int cofactorStride) {
    // Starts from reset settings, so nothing left by the timed run before it carries over.
    Netadj::ResetLibrarySettings();
    Netadj::RunPoints points;
    Netadj::ScanResult scan;
    Netadj::FailureDetail detail;
    points.Scan(data, scan, detail);
    points.Load(data, detail);
    // The engine works on the points loaded above, so these have to be in place first; its
    // progress texts are dropped.
    Netadj::PassEngine engine(Netadj::PassKind::Plan, points, Netadj::LibrarySettings(), data,
                              [](std::string_view) {});
    engine.Connect(detail);
    engine.OrderFrom(-1, scan.largestGroup);
    engine.BuildGroups(Netadj::BuildMode::First, "", detail);
    engine.AllocateMatrix();
    // Two unknowns for each active point, easting at 2 * pos and northing at 2 * pos + 1; the
    // indexing below depends on it.
    const int u = engine.UnknownCount();
    Comparison c;
    EigenLdlt ldlt;
#ifdef NETADJ_BENCH_CHOLMOD
    // Declared outside the loop to keep its analysis from one iteration to the next.
    Cholmod cholmod;
#endif
    // At least two iterations and at most 20.
    for (int iteration = 1; iteration <= 20; ++iteration) {
        engine.FormNormals(false);
        std::vector<Eigen::Triplet<double>> triplets;
        Eigen::VectorXd b = Eigen::VectorXd::Zero(u);
        // Row u carries the right-hand side, rows below u the matrix. The element (u, u) belongs
        // to neither and passes both tests by. With u = 4, (4, 1) adds to b(1) and (3, 1) becomes
        // a matrix entry.
        engine.AccumulateNormals([&](int r, int col, double v) {
            if (r == u && col < u) b(col) += v;
            if (r < u) triplets.emplace_back(r, col, v);
        });
        SparseMatrix n(u, u);
        // Entries given more than once for the same place are summed, so contributions may arrive
        // in parts.
        n.setFromTriplets(triplets.begin(), triplets.end());

        std::vector<double> x;
        double root = 0;
        auto start = Clock::now();
        engine.SolveNormals(iteration == 1, x, root);
        c.librarySolve += Seconds(start);
        start = Clock::now();
        // compute orders and analyses the matrix as well as factorising it, so Eigen's time
        // includes that work in each iteration, whereas CHOLMOD's analysis lies outside its timed
        // span.
        ldlt.compute(n);
        Eigen::VectorXd y = ldlt.solve(b);
        c.eigenSolve += Seconds(start);
#ifdef NETADJ_BENCH_CHOLMOD
        Eigen::VectorXd z;
        c.cholmodSolve += cholmod.Solve(n, b, z);
        // Measured against Eigen's solution y, not the library's x.
        c.largestCholmodDifference = std::max(c.largestCholmodDifference, (z - y).cwiseAbs().maxCoeff());
#endif
        c.libraryFactor = engine.MatrixStorage();
        // Eigen keeps the unit diagonal of L out of the factor and D in a separate vector; u
        // counts that diagonal.
        c.eigenFactor = static_cast<size_t>(ldlt.matrixL().nestedExpression().nonZeros()) + u;

        double largest = 0;
        for (int pos = 0; pos < engine.ActivePoints(); ++pos) {
            // Length of the difference vector at the point, taken before the coordinates move and
            // for points with status 'F' too.
            c.largestSolutionDifference =
                std::max(c.largestSolutionDifference,
                         std::hypot(x[2 * pos] - y(2 * pos), x[2 * pos + 1] - y(2 * pos + 1)));
            // A reference, so the corrections reach the points from which the next normals are
            // formed.
            Netadj::Point& p = points.points[engine.PointAt(pos)];
            // Points with status 'F' keep their coordinates and have no say in convergence.
            if (p.planStatus == 'F') continue;
            // The solution has the sign of approximate minus adjusted, hence the subtraction.
            p.e -= x[2 * pos];
            p.n -= x[2 * pos + 1];
            largest = std::max(largest, std::hypot(x[2 * pos], x[2 * pos + 1]));
        }
        c.iterations = iteration;
        // Stops when no point moved 0.1 mm or more. The first iteration never ends the loop, so
        // the averages cover at least one solution after the start.
        if (iteration > 1 && largest < 0.0001) break;
    }
    // The loop runs at least once, so the divisor is not zero; cholmodSolve stays 0 without
    // CHOLMOD, which main uses as the sign that it is absent.
    c.librarySolve /= c.iterations;
    c.eigenSolve /= c.iterations;
    c.cholmodSolve /= c.iterations;

    auto start = Clock::now();
    // No new normals are formed after the last correction, so these cofactors and those from ldlt
    // below belong to the same matrix.
    engine.ComputeCofactors();
    c.libraryCofactors = Seconds(start);
    // Eigen: the diagonal blocks from solves against 64 unit vectors at a time; with a
    // stride, only every stride-th point (the time is scaled up to all points).
    std::vector<int> sampled;
    // A stride of 10 takes positions 0, 10, 20 and so on.
    for (int pos = 0; pos < engine.ActivePoints(); pos += cofactorStride) sampled.push_back(pos);
    c.cofactorsSampled = cofactorStride > 1;
    double largestQ = 0, largestDifference = 0;
    start = Clock::now();
    const int block = 32;
    for (size_t first = 0; first < sampled.size(); first += block) {
        // The last block may be smaller: 70 sampled points go as 32, 32 and 6.
        const int count = static_cast<int>(std::min<size_t>(block, sampled.size() - first));
        Eigen::MatrixXd units = Eigen::MatrixXd::Zero(u, 2 * count);
        for (int i = 0; i < count; ++i) {
            // Two unit vectors per point, one for each coordinate; solving against them gives the
            // two matching columns of the inverse.
            units(2 * sampled[first + i], 2 * i) = 1;
            units(2 * sampled[first + i] + 1, 2 * i + 1) = 1;
        }
        Eigen::MatrixXd q = ldlt.solve(units);
        for (int i = 0; i < count; ++i) {
            const int pos = sampled[first + i];
            const Netadj::Point& p = points.points[engine.PointAt(pos)];
            // The block is symmetric, so three elements describe it, in the order EE, EN, NN of
            // the library's fields below.
            const double e[3] = {q(2 * pos, 2 * i), q(2 * pos + 1, 2 * i), q(2 * pos + 1, 2 * i + 1)};
            const double l[3] = {p.qEE, p.qEN, p.qNN};
            for (int k = 0; k < 3; ++k) {
                largestQ = std::max(largestQ, std::fabs(e[k]));
                largestDifference = std::max(largestDifference, std::fabs(e[k] - l[k]));
            }
        }
    }
    // Scaled to all points: 1.5 s at stride 10 counts as 15 s. The scaling leaves the accuracy
    // figures alone, which cover the sampled points.
    c.eigenCofactors = Seconds(start) * cofactorStride;
    // Relative to the largest element Eigen gave; with nothing sampled it stays 0 instead of
    // dividing by zero.
    c.largestCofactorDifference = largestQ > 0 ? largestDifference / largestQ : 0;
    return c;
}

// Linux gives ru_maxrss in kilobytes. It is the peak of the process since its start and never
// falls, so a later size also carries the peak of earlier sizes and their comparisons.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int, char** argv) {
#ifdef NETADJ_BENCH_CHOLMOD
    // CHOLMOD asks OpenMP for 4 threads, which spin on a loaded machine: it runs
    // single-threaded, as the comparison is meant (the limit is read when the
    // program loads).
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
    }
#endif
    // NETADJ_BENCH_THREADS=<n> sets the adjustment's thread count (default: up to 4).
    if (const char* threads = std::getenv("NETADJ_BENCH_THREADS"))
        Netadj::SetWorkerThreads(std::atoi(threads));
    // Printed after the setting above has been applied, so it shows the count in force.
    std::printf("adjustment threads: %d\n", Netadj::WorkerThreads());
    vn::bench::PrintMachine();
    vn::bench::Limits limits;
    // The process number keeps benchmarks running at the same time out of each other's files.
    auto work = std::filesystem::temp_directory_path() / ("bench_netadj-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    struct Size {
        int columns, rows;
        bool compare;
        // Passed on only when compare is set, which is why the large grid can hold 0.
        int cofactorStride;
        double target; // s, whole run
    };
    // NETADJ_BENCH_ONLY=<points> runs one of the sizes.
    const char* only = std::getenv("NETADJ_BENCH_ONLY");
    // Grids of 2,000, 10,000 and 50,000 points; the largest is timed as a whole run only.
    for (Size size :
         {Size{40, 50, true, 1, 1.0}, Size{100, 100, true, 10, 10.0}, Size{250, 200, false, 0, 8.0}}) {
        // The value has to equal a point count exactly: 10000 runs the 100 x 100 grid, and another
        // number runs none.
        if (only && std::atoi(only) != size.columns * size.rows) continue;
        const int n = size.columns * size.rows;
        std::string data =
            GenerateGrid(work / ("grid" + std::to_string(n) + ".txt"), size.columns, size.rows);
        Timed library = RunLibrary(data, work);
        // NETADJ_BENCH_OUTPUT=<folder> keeps each size's listing and coordinates there,
        // to compare them byte for byte between two builds.
        if (const char* keep = std::getenv("NETADJ_BENCH_OUTPUT")) {
            const std::filesystem::path folder(keep);
            std::filesystem::create_directories(folder);
            // Copied now because the next size writes its listing and coordinates over these; the
            // point count in front keeps the sizes apart.
            for (const char* file : {"listing.txt", "coords.txt"}) {
                std::filesystem::copy_file(work / file, folder / (std::to_string(n) + "-" + file),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        std::printf("plan grid %5d points: whole run %.3f s (target < %.0f s), result %d, %d iterations%s, "
                    "peak memory %.0f MB\n",
                    n, library.seconds, size.target, library.outcome.result, library.outcome.iterations,
                    library.outcome.converged ? ", converged" : ", NOT converged", PeakMegabytes());
        library.phases->Print(n, library.seconds);
        const double iterations = library.phases->Of("iterations");
        // The floor of 1e-9 avoids a division by zero when no iteration was reported; the ratio
        // then becomes huge.
        std::printf("plan grid %5d points: whole run %.2f x its iterations (goal under 3 at 50,000 points)\n",
                    n, library.seconds / std::max(iterations, 1e-9));
        limits.Require("plan grid " + std::to_string(n) + " converged", library.outcome.converged);
        limits.AtMost("plan grid " + std::to_string(n) + " whole run seconds", library.seconds, size.target);
        // The set-up and output against the iterations: judged on the large network,
        // where the iterations are more than a few milliseconds.
        if (n >= 50000)
            limits.AtMost("plan grid " + std::to_string(n) + " whole run against its iterations",
                          library.seconds / std::max(iterations, 1e-9), 3.0);
        if (!size.compare) continue;
        // NETADJ_BENCH_EIGEN_STRIDE=<n> samples Eigen's cofactors at every n-th point
        // (its unit-vector solves take minutes at 10,000 points).
        const char* stride = std::getenv("NETADJ_BENCH_EIGEN_STRIDE");
        // atoi gives 0 for text that is no number, so the lower bound of 1 keeps the sampling loop
        // moving.
        Comparison c = CompareWithEigen(data, stride ? std::max(1, std::atoi(stride)) : size.cofactorStride);
        if (c.cholmodSolve > 0) {
            std::printf("plan grid %5d points: factorisation and solution per iteration: library %.4f s, "
                        "CHOLMOD supernodal %.4f s, ratio %.2f (goal <= 1); largest difference %.2g m\n",
                        n, c.librarySolve, c.cholmodSolve, c.librarySolve / c.cholmodSolve,
                        c.largestCholmodDifference);
            limits.AtMost("plan grid " + std::to_string(n) + " solve against CHOLMOD",
                          c.librarySolve / c.cholmodSolve, 1.0);
        } else {
            std::printf("plan grid %5d points: CHOLMOD not built in (libsuitesparse-dev)\n", n);
        }
        std::printf(
            "plan grid %5d points: solve per iteration: library %.4f s, Eigen SimplicialLDLT (AMD) %.4f s, "
            "ratio %.2f (goal <= 2); factor: library %zu doubles in supernode blocks, Eigen %zu non-zeros; "
            "%d iterations; largest solution "
            "difference %.2g m\n",
            n, c.librarySolve, c.eigenSolve, c.librarySolve / c.eigenSolve, c.libraryFactor, c.eigenFactor,
            c.iterations, c.largestSolutionDifference);
        limits.AtMost("plan grid " + std::to_string(n) + " solve against Eigen",
                      c.librarySolve / c.eigenSolve, 2.0);
        std::printf("plan grid %5d points: cofactors: library %.4f s, Eigen %.4f s%s, ratio %.3f; largest "
                    "difference %.2g of the largest cofactor\n",
                    n, c.libraryCofactors, c.eigenCofactors,
                    c.cofactorsSampled ? " (from sampled points, scaled)" : "",
                    c.libraryCofactors / c.eigenCofactors, c.largestCofactorDifference);
        // Cofactors are computed once per adjustment, so their time is spread over the iterations:
        // 0.8 s over 4 iterations adds 0.2 s to each.
        std::printf("plan grid %5d points: solve and cofactors per iteration: library %.4f s, Eigen %.4f s, "
                    "ratio %.2f\n",
                    n, c.librarySolve + c.libraryCofactors / c.iterations,
                    c.eigenSolve + c.eigenCofactors / c.iterations,
                    (c.librarySolve + c.libraryCofactors / c.iterations) /
                        (c.eigenSolve + c.eigenCofactors / c.iterations));
    }
    // Removes the generated grids and results; copies kept through NETADJ_BENCH_OUTPUT stay if
    // their folder lies elsewhere.
    std::filesystem::remove_all(work);
    return limits.ExitStatus();
}
