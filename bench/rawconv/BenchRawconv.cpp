// Converter throughput on a generated 500,000-line job: code 19 (one pair a line) and
// code 0 with post-processing, each against a plain pass over the same file in the
// same run (1 MiB block reads, memchr line split, each line written back with CR LF).
// Target: each conversion at most 3x the plain pass. Readers add their files here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "RunConverter.h"

namespace {

constexpr int kLines = 500000;
constexpr int kRepeats = 3;

std::string GenerateMultiPairJob(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; i += 2) {
        std::fprintf(file, "5=%d 4=KERB 91=0.6 99=OAK TREE\r\n", i / 2 + 1);
        std::fprintf(file, "7=%03d.4530 8=90.1020 9=%d.340\r\n", i % 360, i % 100);
    }
    std::fclose(file);
    return path;
}

// The reference: block reads, memchr line split, every line written back.
void PlainPass(const std::string& in, const std::string& out) {
    constexpr std::size_t kBlock = 1 << 20;
    FILE* input = std::fopen(in.c_str(), "rb");
    FILE* output = std::fopen(out.c_str(), "wb");
    auto block = std::make_unique<char[]>(kBlock);
    std::string carry;
    std::size_t n;
    while ((n = std::fread(block.get(), 1, kBlock, input)) > 0) {
        const char* p = block.get();
        const char* end = p + n;
        while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
            carry.append(p, lf);
            if (!carry.empty() && carry.back() == '\r') carry.pop_back();
            std::fwrite(carry.data(), 1, carry.size(), output);
            std::fwrite("\r\n", 1, 2, output);
            carry.clear();
            p = lf + 1;
        }
        carry.append(p, end);
    }
    if (!carry.empty()) std::fwrite(carry.data(), 1, carry.size(), output);
    std::fclose(input);
    std::fclose(output);
}

double BestSeconds(const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < kRepeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Report(const char* what, double seconds, double plain, double limit) {
    std::printf("%-44s %8.3f s  %5.2fx plain  (limit %.0fx)%s\n", what, seconds, seconds / plain, limit,
                seconds / plain > limit ? "  OVER" : "");
}

} // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / ("bench_rawconv-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string job = GenerateMultiPairJob((folder / "multi.job").string());
    const std::string out = (folder / "out.job").string();
    std::printf("input: %d lines, %.1f MB\n", kLines, std::filesystem::file_size(job) / 1e6);

    const double plain = BestSeconds([&] { PlainPass(job, out); });
    std::printf("%-44s %8.3f s\n", "plain pass", plain);
    Report("code 19 (one pair a line)", BestSeconds([&] { rawconv::RunConverter(job, out, 19, false); }), plain, 3);
    Report("code 0 with post-processing", BestSeconds([&] { rawconv::RunConverter(job, out, 0, true); }), plain, 3);

    std::filesystem::remove_all(folder);
    return 0;
}
