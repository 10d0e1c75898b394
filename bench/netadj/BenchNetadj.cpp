// Timed adjustment of generated plan networks (a grid of set-ups observing their
// neighbours with directions and distances, the four corners fixed), and the same
// normal equations solved densely with Eigen for comparison.
#include <Eigen/Dense>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AdjustmentRun.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Small deterministic noise in [-1, 1].
double Noise(unsigned seed) {
    seed = seed * 1103515245u + 12345u;
    seed ^= seed >> 13;
    seed *= 2654435761u;
    return ((seed >> 8) % 20001) / 10000.0 - 1.0;
}

std::string Column(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    return s + std::string(width - s.size(), ' ');
}

std::string Zeros(double value, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, value);
    return buf;
}

std::string GenerateGrid(const std::filesystem::path& path, int columns, int rows) {
    const double spacing = 100.0;
    auto name = [&](int c, int r) { return std::to_string(r * columns + c + 1); };
    auto isCorner = [&](int c, int r) { return (c == 0 || c == columns - 1) && (r == 0 || r == rows - 1); };
    std::ofstream out(path, std::ios::binary);
    out << "OVERSKRIFT:\r\nGenerated grid\r\n&_Coordinate System: LOCAL\r\n&_Decimals E,N: 3\r\n"
           "KENDTE KOORDINATER OG KOTER:\r\n"
           "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  , Mf  punkt , Mf  kote '\r\n";
    auto pointLine = [&](int c, int r, double de, double dn) {
        return std::string(1, ' ') + Column(name(c, r), 9) + " " + Zeros(r * spacing + dn, 12, 3) + " " +
               Zeros(c * spacing + de, 12, 3) + "\r\n";
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (isCorner(c, r)) out << pointLine(c, r, 0, 0);
    out << "FOREL\x9d"
           "BIGE KOORDINATER OG KOTER:\r\n"
           "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type / Bem\x91rkning' \r\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            unsigned id = r * columns + c;
            double k = isCorner(c, r) ? 0 : 0.03;
            out << pointLine(c, r, k * Noise(id * 2), k * Noise(id * 2 + 1));
        }
    }
    out << "M\x8f"
           "LEDATA OG APRIORIMIDDELFEJL:\r\n&_SE Horizontal Angle (secs): 3.0\r\n"
           "&_SE Slope Distance (mm): 2\r\n&_SE Slope Distance (ppm): 2\r\n";
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    unsigned obs = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            out << "NET\r\n'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm\x91rkning       "
                   "   '\r\n";
            out << "OPST  " << Column(name(c, r), 9) << std::string(37, ' ') << "1.500\r\n";
            const double orientation = 37.0 * ((r * columns + c) % 11);
            for (auto [dc, dr] : steps) {
                int tc = c + dc, tr = r + dr;
                if (tc < 0 || tr < 0 || tc >= columns || tr >= rows) continue;
                double bearing = std::atan2(dc * spacing, dr * spacing) * 200 / kPi;
                double direction = std::fmod(bearing - orientation + 800.0 + 0.0008 * Noise(obs++), 400.0);
                double distance = spacing + 0.002 * Noise(obs++);
                out << "SATS1 " << Column(name(tc, tr), 9) << std::string(9, ' ') << Zeros(direction, 8, 4)
                    << " 100.0000 " << Zeros(distance, 9, 4) << " 1.500\r\n";
            }
        }
    }
    return path.string();
}

struct Timed {
    Netadj::RunOutcome outcome;
    std::vector<Netadj::Point> points;
    double seconds = 0;
};

Timed RunLibrary(const std::string& data, const std::filesystem::path& work) {
    Netadj::RunRequest request;
    request.dataPath = data;
    request.listingPath = (work / "listing.txt").string();
    request.coordinatePath = (work / "coords.txt").string();
    request.workFolder = work.string();
    request.mode = Netadj::RunMode::Plan;
    request.optimiseOrder = std::getenv("NO_OPT") == nullptr;
    Netadj::AdjustmentRun run(request, {});
    auto start = Clock::now();
    Timed t;
    t.outcome = run.Run();
    t.seconds = Seconds(start);
    t.points = run.Points().points;
    return t;
}

// The library's own normal equations, solved as a dense matrix by Eigen.
Timed RunDense(const std::string& data) {
    auto start = Clock::now();
    Netadj::ResetLibrarySettings();
    Netadj::RunPoints points;
    Netadj::ScanResult scan;
    Netadj::FailureDetail detail;
    Timed t;
    points.Scan(data, scan, detail);
    points.Load(data, detail);
    Netadj::PassEngine engine(Netadj::PassKind::Plan, points, Netadj::LibrarySettings(), data,
                              [](std::string_view) {});
    engine.Connect(detail);
    engine.OrderFrom(-1, scan.largestGroup);
    engine.BuildGroups(Netadj::BuildMode::First, "", detail);
    const int u = engine.UnknownCount();
    for (int iteration = 1; iteration <= 20; ++iteration) {
        Eigen::MatrixXd n = Eigen::MatrixXd::Zero(u + 1, u + 1);
        engine.AccumulateNormals([&n](int r, int c, double v) { n(r, c) += v; });
        Eigen::MatrixXd leading = n.topLeftCorner(u, u).selfadjointView<Eigen::Lower>();
        Eigen::VectorXd x = leading.llt().solve(n.row(u).head(u).transpose());
        double largest = 0;
        for (int pos = 0; pos < engine.ActivePoints(); ++pos) {
            Netadj::Point& p = points.points[engine.PointAt(pos)];
            if (p.planStatus == 'F') continue;
            p.e -= x(2 * pos);
            p.n -= x(2 * pos + 1);
            largest = std::max(largest, std::hypot(x(2 * pos), x(2 * pos + 1)));
        }
        if (iteration > 1 && largest < 0.0001) break;
    }
    t.seconds = Seconds(start);
    t.points = points.points;
    return t;
}

double LargestDifference(const std::vector<Netadj::Point>& a, const std::vector<Netadj::Point>& b) {
    double largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = std::max(largest, std::hypot(a[i].e - b[i].e, a[i].n - b[i].n));
    }
    return largest;
}

} // namespace

int main() {
    auto work = std::filesystem::temp_directory_path() / "bench_netadj";
    std::filesystem::create_directories(work);
    struct Size {
        int columns, rows;
        bool dense;
        double target;
    };
    for (Size size : {Size{40, 50, true, 1.0}, Size{100, 100, false, 10.0}}) {
        const int n = size.columns * size.rows;
        std::string data =
            GenerateGrid(work / ("grid" + std::to_string(n) + ".txt"), size.columns, size.rows);
        Timed library = RunLibrary(data, work);
        std::printf(
            "plan grid %5d points: profile solver %.3f s (target < %.0f s), result %d, %d iterations%s\n", n,
            library.seconds, size.target, library.outcome.result, library.outcome.iterations,
            library.outcome.converged ? ", converged" : ", NOT converged");
        if (size.dense) {
            Timed dense = RunDense(data);
            std::printf(
                "plan grid %5d points: dense Eigen LLT %.3f s, largest coordinate difference %.3g m\n", n,
                dense.seconds, LargestDifference(library.points, dense.points));
        }
    }
    std::filesystem::remove_all(work);
    return 0;
}
