// Packs a generated work folder (default 2,000 files, 200 MB) into a project
// archive and, in the same run on the same folder, runs "zip -9 -r"; prints both
// times, both sizes and the speed-up. Target: the pack is at least 4 times as
// fast as zip, and its archive no larger.
//
// bench_archive [files] [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BenchLimits.h"
#include "ProjectArchive.h"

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

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 200.0;
    const std::size_t perFile = static_cast<std::size_t>(megabytes * 1024 * 1024 / files);

    std::string pattern = (fs::temp_directory_path() / "bench-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    const fs::path work = root / "work";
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
    vn::bench::Limits limits;
    if (zipStatus == 0) {
        std::printf("zip -9 -r:     %.2f s, %.1f MB archive\n", theirs,
                    fs::file_size(root / "reference.zip") / 1048576.0);
        const double size = static_cast<double>(fs::file_size(root / "Project.VN5")) /
                            static_cast<double>(fs::file_size(root / "reference.zip"));
        std::printf("speed-up over zip -9: %.2fx on %d usable cores, load %.2f (target at least 4.00x)\n",
                    theirs / ours, vn::bench::UsableCores(), vn::bench::LoadAverage());
        std::printf("size against zip -9: %.4f (target at most 1.0000)\n", size);
        limits.AtLeast("speed-up over zip -9", theirs / ours, 4.0);
        limits.AtMost("size against zip -9", size, 1.0);
    } else {
        std::printf("zip -9 -r failed (status %d); is zip installed?\n", zipStatus);
        limits.Require("zip -9 -r ran", false);
    }
    fs::remove_all(root);
    return limits.ExitStatus();
}
