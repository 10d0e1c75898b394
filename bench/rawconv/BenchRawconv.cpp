// Converter throughput on a generated 500,000-line job: code 19 (one pair a line) and
// code 0 with post-processing, each against a plain pass over the same file in the
// same run (1 MiB block reads, memchr line split, each line written back with CR LF).
// Target: each conversion at most 3x the plain pass. Each prints the lines it wrote
// (bytes of the binary TML); one that wrote nothing fails the run. Readers add their files here.
// The job exporters (-2, -3, -9, -5), the readers of codes 48 and 44, and the GSI,
// DC and SDR readers: at most 5x the plain pass over their own file.
// A conversion and its plain pass are timed in turns, seven rounds, and the
// median of the rounds' ratios is judged: both see the same load. Each timing
// repeats its run until it has taken half a second on the clock: a plain pass
// takes 40-130 ms, and timed alone, once before the conversions, it gave the
// same converter 4.4 to 7.3 times it from run to run on a loaded machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "rawconv/RunConverter.h"

namespace {

constexpr int kLines = 500000;
constexpr int kRounds = 7;
constexpr double kLongEnough = 0.5; // seconds of one timing's repeats

std::string GenerateMultiPairJob(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; i += 2) {
        std::fprintf(file, "5=%d 4=KERB 91=0.6 99=OAK TREE\r\n", i / 2 + 1);
        std::fprintf(file, "7=%03d.4530 8=90.1020 9=%d.340\r\n", i % 360, i % 100);
    }
    std::fclose(file);
    return path;
}

// One pair a line: stations, reference objects and measured, coded points.
std::string GenerateOnePairJob(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file, "50=BENCH\r\n");
    for (int i = 1; i < kLines; i += 8) {
        if (i % 800 == 1) std::fprintf(file, "2=ST%d\r\n3=1.550\r\n62=RO%d\r\n7=0.0000\r\n", i, i);
        std::fprintf(file, "5=%d\r\n4=KERB%d C\r\n7=%03d.4530\r\n8=90.1020\r\n", i, i % 7, i % 360);
        std::fprintf(file, "9=%d.345\r\n6=1.600\r\n99=/L=FENCE\r\n72=-0.5\r\n", i % 100);
    }
    std::fclose(file);
    return path;
}

// Code 48: framed coordinate records, four a line, STX first and ETX with a checksum last.
std::string GenerateFramedRecords(const std::string& path, int records) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file, "\x02HEADER+");
    for (int i = 1; i <= records; ++i) {
        std::fprintf(file, "%d_ *KERB%d_x,d+%010d+%010d-%010dt_+", i, i % 9, i * 7, i * 11, i * 3);
        if (i % 4 == 0) std::fprintf(file, "\r\n");
    }
    std::fprintf(file, "FFFF\x03\r\n");
    std::fclose(file);
    return path;
}

// Code 44: arcs of radius 100 all round (6,284 points each), about 1,000,000 points.
std::string GenerateArcs(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < 160; ++i) std::fprintf(file, "ARC 100,0,360,%d.0,500.0\r\n", i * 250);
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

// The time of one run, from runs repeated until they have taken kLongEnough.
double RunSeconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    double spent = 0;
    do {
        run();
        ++runs;
        spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (spent < kLongEnough);
    return spent / runs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A conversion against its reference, timed in turns: the medians of the rounds.
struct Paired {
    double seconds = 0, plain = 0, ratio = 0;
};

Paired TimeAgainst(const std::function<void()>& reference, const std::function<void()>& run) {
    std::vector<double> seconds, plain, ratio;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(RunSeconds(reference));
        seconds.push_back(RunSeconds(run));
        ratio.push_back(seconds.back() / plain.back());
    }
    return {Median(seconds), Median(plain), Median(ratio)};
}

vn::bench::Limits limits;

// Lines of a text output (or bytes of a binary one): what a conversion wrote.
std::size_t LinesOut(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::size_t lines = 0, bytes = 0, n;
    char block[1 << 16];
    char last = '\n';
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        lines += static_cast<std::size_t>(std::count(block, block + n, '\n'));
        bytes += n, last = block[n - 1];
    }
    std::fclose(file);
    return bytes == 0 ? 0 : lines + (last != '\n');
}

// A conversion's time beside what it wrote; one that wrote nothing fails the run.
void Report(const char* what, const Paired& time, double limit, const std::string& out) {
    const std::size_t lines = LinesOut(out);
    std::printf("%-44s %8.3f s  %5.2fx plain (%.3f s)  (limit %.0fx)  %9zu lines out%s%s\n", what,
                time.seconds, time.ratio, time.plain, limit, lines, time.ratio > limit ? "  OVER" : "",
                lines == 0 ? "  NOTHING WRITTEN" : "");
    limits.Require(std::string(what) + " wrote something", lines > 0);
    limits.AtMost(std::string(what) + " (times the plain pass)", time.ratio, limit);
}

// A conversion against the plain pass over a file.
void Compare(const char* what, const std::string& plainOver, const std::string& input, const std::string& out,
             int code, bool post, double limit) {
    const std::string copy = out + ".copy";
    Report(what,
           TimeAgainst([&] { PlainPass(plainOver, copy); },
                       [&] { rawconv::RunConverter(input, out, code, post); }),
           limit, out);
}

// A GSI-16 coordinate file (code 63): a code block every 50 points.
std::string GenerateGsi16Coordinates(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; ++i) {
        if (i % 50 == 0)
            std::fprintf(file, "410001+000000000000KERB 42....+0000000000000001\r\n");
        else
            std::fprintf(file, "*110001+%016d 81...0+%016d 82...0+%016d 83...0+%016d\r\n", i, 500000000 + i,
                         600000000 + i, 12000 + i % 1000);
    }
    std::fclose(file);
    return path;
}

// A GSI-8 observation file (code 8): a set-up every 100 lines, coded shots between.
std::string GenerateGsi8Observations(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kLines; ++i) {
        if (i % 100 == 0)
            std::fprintf(file, "110001+%08d 84..10+00000000 88..10+00001550\r\n", i);
        else
            std::fprintf(
                file,
                "110001+%08d 73....+0000KERB 87..10+00001600 21.324+%08d 22.324+09012340 31..00+%08d\r\n", i,
                i % 36000000, 1000 + i % 100000);
    }
    std::fclose(file);
    return path;
}

// A V10-70 Trimble DC file (code 12): shots with an attribute each, and a coordinate
// record every fourth line, gathered to the end of the job.
std::string GenerateTrimbleDc(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file, "00NMTSC1 V10-70%*s1\r\n", 29, "");
    for (int i = 1; i < kLines; ++i) {
        switch (i % 4) {
        case 0:
            std::fprintf(file, "69CC%-16d%-16.3f%-16.3f%-16.3f%-16s\r\n", i, 5000 + i * 0.001,
                         3000 + i * 0.002, 45.5, "KERB");
            break;
        case 1:
            std::fprintf(file, "D9TP%16s%-16d%-16.3f%-16.6f%-16.6f%-16s\r\n", "", i, 12.345, 89.5,
                         i % 360 + 0.25, "KERB");
            break;
        case 2:
            std::fprintf(file, "88  %-20s%s\r\n", "Depth", "0.1234");
            break;
        default:
            std::fprintf(file, "77NM%-16s%-16s\r\n", "1.600000", "-30.000000");
            break;
        }
    }
    std::fclose(file);
    return path;
}

// An SDR33 file (code 4): shots, target heights and coordinate records.
std::string GenerateSdr33(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file, "00NMSDR33 V04-04.02     00-000-00 00:00 211111\r\n");
    for (int i = 1; i < kLines; ++i) {
        switch (i % 3) {
        case 0:
            std::fprintf(file, "03NM%-16.3f\r\n", 1.5 + i % 10 * 0.1);
            break;
        case 1:
            std::fprintf(file, "09F1%-16s%-16d%-16.3f%-16.4f%-16.4f%-16s\r\n", "ST1", i, 12.345, 90.1020,
                         i % 360 + 0.5, "KERB");
            break;
        default:
            std::fprintf(file, "08TP%-16d%-16.3f%-16.3f%-16.3f%-16s\r\n", i, 5000 + i * 0.001,
                         3000 + i * 0.002, 45.5, "MH");
            break;
        }
    }
    std::fclose(file);
    return path;
}

// A reader over a generated file against a plain pass over the same file.
void CompareReader(const char* what, const std::string& input, const std::string& out, int code,
                   double limit) {
    Compare(what, input, input, out, code, false, limit);
}

} // namespace

int main() {
    vn::bench::PrintMachine();
    const auto folder =
        std::filesystem::temp_directory_path() / ("bench_rawconv-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string job = GenerateMultiPairJob((folder / "multi.job").string());
    const std::string out = (folder / "out.job").string();
    std::printf("input: %d lines, %.1f MB\n", kLines, std::filesystem::file_size(job) / 1e6);

    Compare("code 19 (one pair a line)", job, job, out, 19, false, 3);
    Compare("code 0 with post-processing", job, job, out, 0, true, 3);
    CompareReader("code 63 (GSI-16 coordinates)", GenerateGsi16Coordinates((folder / "c.gsi").string()), out,
                  63, 5);
    CompareReader("code 8 (GSI-8 observations)", GenerateGsi8Observations((folder / "o.gsi").string()), out,
                  8, 5);
    CompareReader("code 12 (V10-70 Trimble DC)", GenerateTrimbleDc((folder / "t.dc").string()), out, 12, 5);
    CompareReader("code 4 (SDR33)", GenerateSdr33((folder / "s.sdr").string()), out, 4, 5);

    // The job exporters, on a one-pair-a-line job, each against its own plain pass (limit 5x).
    const std::string flat = GenerateOnePairJob((folder / "flat.job").string());
    const std::string tml = (folder / "flat.tml").string();
    auto exporter = [&](const char* what, const std::string& in, const std::string& to, int code) {
        Compare(what, flat, in, to, code, false, 5);
    };
    exporter("code -2 (LandXML)", flat, out, -2);
    exporter("code -3 (comma records)", flat, out, -3);
    exporter("code -9 (binary TML)", flat, tml, -9);
    exporter("code -5 (binary TML back)", tml, out, -5);

    // Readers that write far more or far less than they read: against the plain pass over
    // the larger of their input and output (limit 5x).
    auto reader = [&](const char* what, const std::string& in, int code) {
        rawconv::RunConverter(in, out, code, false); // its output, to size
        const auto inBytes = std::filesystem::file_size(in), outBytes = std::filesystem::file_size(out);
        std::printf("%-44s (%.1f MB in, %.1f MB out)\n", "  against the plain pass over the larger",
                    inBytes / 1e6, outBytes / 1e6);
        const std::string larger = (folder / "larger").string();
        std::filesystem::copy_file(inBytes >= outBytes ? in : out, larger,
                                   std::filesystem::copy_options::overwrite_existing);
        Compare(what, larger, in, out, code, false, 5);
    };
    const std::string framed = GenerateFramedRecords((folder / "framed.txt").string(), 200000);
    reader("code 48 (200,000 framed records)", framed, 48);
    reader("code 44 (arcs of 1,000,000 points)", GenerateArcs((folder / "arcs.txt").string()), 44);

    std::filesystem::remove_all(folder);
    return limits.ExitStatus();
}
