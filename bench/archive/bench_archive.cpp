// Packs a generated work folder into a project archive and, in the same run on the
// same folder, runs "zip -9 -r"; prints both times, both sizes and the speed-up.
// Two folders: 2,000 files of 200 MB in all, and one file of 104 MB (a project's
// drawing member is that large; a member over 16 MiB is deflated in 1 MiB pieces).
//
// Every piece is deflated at level 9 on one core: a member to 16 MiB by libdeflate,
// 1.35 times zlib's speed on this text on one core (3.50 s against 4.73 s for
// 16 MiB), a larger member's pieces by zlib, as zip deflates. So the speed-up
// over zip, which uses one core, follows the cores the pack may use. Targets:
// the many files at least 1.2 times the usable cores faster than zip (up to 4),
// the one large file 0.6 times the usable cores (up to 4); each archive no larger
// than zip's, the large file's within 0.1 % (its pieces' flushes cost 0.06 %).
//
// bench_archive [files] [megabytes]   (one folder of that shape only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/common/BenchLimits.h"
#include "core/ProjectArchive.h"

namespace fs = std::filesystem;

namespace {

// Survey-like text: point ids, coordinates and codes, with the repetition real files have.
std::string SurveyText(std::size_t bytes, unsigned seed) {
    static const char* codes[] = {"KERB", "FENCE", "TREE", "MH", "GL", "WALL", "EDGE", "CL"};
    std::string text;
    text.reserve(bytes + 128);
    char line[128];
    for (unsigned id = 1; text.size() < bytes; ++id) {
        seed = seed * 1103515245u + 12345u;
        const double e = 500000.0 + (seed >> 8) % 100000 / 100.0;
        seed = seed * 1103515245u + 12345u;
        const double n = 200000.0 + (seed >> 8) % 100000 / 100.0;
        const int len = std::snprintf(line, sizeof line, "%u,%.3f,%.3f,%.3f,%s\r\n", id, e, n,
                                      40.0 + (seed >> 20) % 1000 / 100.0, codes[(seed >> 4) % 8]);
        text.append(line, static_cast<std::size_t>(len));
    }
    text.resize(bytes);
    return text;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(const fs::path& root, int files, double megabytes, double speedFloor, double sizeLimit) {
    const std::size_t perFile = static_cast<std::size_t>(megabytes * 1024 * 1024 / files);
    const fs::path work = root / "work";
    fs::remove_all(work);
    fs::remove(root / "Project.VN5");
    fs::remove(root / "reference.zip");
    fs::create_directories(work);
    for (int i = 0; i < files; ++i)
        std::ofstream(work / std::string("F").append(std::to_string(i)).append(".TXT"), std::ios::binary)
            << SurveyText(perFile, static_cast<unsigned>(i));
    std::printf("work folder: %d files, %.1f MB\n", files, files * perFile / 1048576.0);

    auto start = std::chrono::steady_clock::now();
    VN5::ArchiveFolder((root / "Project.VN5").string(), work.string(), "");
    const double ours = Seconds(start);

    start = std::chrono::steady_clock::now();
    std::string zip = "cd '";
    zip.append(work.string())
        .append("' && zip -q -9 -r '")
        .append((root / "reference.zip").string())
        .append("' .");
    const int zipStatus = std::system(zip.c_str());
    const double theirs = Seconds(start);

    std::printf("ArchiveFolder: %.2f s, %.1f MB archive\n", ours,
                fs::file_size(root / "Project.VN5") / 1048576.0);
    auto& limits = vn::bench::RunLimits();
    if (!limits.Require("zip -9 -r ran", zipStatus == 0)) return;
    std::printf("zip -9 -r:     %.2f s, %.1f MB archive\n", theirs,
                fs::file_size(root / "reference.zip") / 1048576.0);
    const double size = static_cast<double>(fs::file_size(root / "Project.VN5")) /
                        static_cast<double>(fs::file_size(root / "reference.zip"));
    std::printf("speed-up over zip -9: %.2fx on %d usable cores, load %.2f (target at least %.2fx)\n",
                theirs / ours, vn::bench::UsableCores(), vn::bench::LoadAverage(), speedFloor);
    std::printf("size against zip -9: %.4f (target at most %.4f)\n", size, sizeLimit);
    const std::string what = std::to_string(files) + (files == 1 ? " file" : " files");
    limits.AtLeast("speed-up over zip -9, " + what, theirs / ours, speedFloor);
    limits.AtMost("size against zip -9, " + what, size, sizeLimit);
}

} // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "bench-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    const double cores = std::min(vn::bench::UsableCores(), 4);
    if (argc > 1) {
        Compare(root, std::atoi(argv[1]), argc > 2 ? std::atof(argv[2]) : 200.0, std::min(4.0, 1.2 * cores),
                1.0);
    } else {
        Compare(root, 2000, 200.0, std::min(4.0, 1.2 * cores), 1.0);
        Compare(root, 1, 104.0, 0.6 * cores, 1.001);
    }
    fs::remove_all(root);
    return vn::bench::RunLimits().ExitStatus();
}
