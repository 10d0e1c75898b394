// The importer's readers over generated 1,000,000-line files (XYZ text, point-code
// text, Nikon 400, TC315, GENIO, the field software's job, Leica GSI-16 and GSI-8,
// Leica IDX, SDR coordinates, Nikon 700, and a 1,000,000-row previous-version grid), each through
// LoadFile into an empty raw grid, saved; and each export writer over a
// 200,000-row setting-out grid through ConvertFile. Prints the best of three runs
// of each (the readers each into a new control) with what it produced (rows added, bytes written). Each
// text reader's processor time is judged against the processor time awk takes to read the same file and
// split its lines into fields (best of three, same run): at most kReaderAgainstAwk times it, a ratio that
// holds when the machine is loaded and the seconds do not; the previous-version grid, which awk cannot
// read, under 3 s of processor time; a writer under 1 s. Each reader's page faults
// are printed beside its best processor time, and the first run's beside them: that run takes its memory
// fresh from the system, as an import in a new process does, and on a virtual machine the first touch of
// each page can cost more than the reading (the later runs reuse the heap the first one freed, and the
// target reads the best of the three). Arguments, when given, are
// the modes to run
// ("bench_importer_formats 108 -107").
#include "ImporterBenchTiming.h"
#include "bench/common/BenchLimits.h"
#include "core/QivFormat.h"
#include "importer/VN5FileImporter.h"
#include "platform/grid/GridFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using importer::bench::BestOfThree;

constexpr int kReaderLines = 1000000;
constexpr int kWriterRows = 200000;
constexpr double kReaderTarget = 3.0;
// A reader's processor time against awk's splitting the same file's lines into
// fields: the readers take 7 to 35 times it (the old limit of 3 s was about 35
// times awk's 0.085 s).
constexpr double kReaderAgainstAwk = 40.0;
constexpr double kWriterTarget = 1.0;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// One line of a generated file, from its index.
using LineMaker = std::function<std::string(int)>;

std::string Generate(const LineMaker& line) {
    std::string text;
    for (int i = 0; i < kReaderLines; ++i) text += line(i) + "\r\n";
    return text;
}

std::string XYZLine(int i) {
    return "P" + std::to_string(i) + "," + Number(1000 + i % 997 * 0.5) + "," +
           Number(5000 + i % 991 * 0.25) + "," + Number(10 + i % 17 * 0.1) + ",KERB,Size,150";
}

std::string PointCodeLine(int i) {
    return "P" + std::to_string(i) + "," + Number(1000 + i % 997 * 0.5) + "," +
           Number(5000 + i % 991 * 0.25) + "," + Number(10 + i % 17 * 0.1) + ",TREE,0.3,4.5,oak";
}

std::string Nikon400Line(int i) {
    if (i % 50 == 0) return "CO,0,,STN" + std::to_string(i) + ",,1.550";
    if (i % 50 == 1)
        return "CO,1,,STN" + std::to_string(i) + ",," + Number(5000 + i % 991) + "," +
               Number(1000 + i % 997) + ",10.000";
    return "CO,2,,P" + std::to_string(i) + ",kerb," + Number(20 + i % 37) + "," + std::to_string(i % 360) +
           ".3020,89.5510,1.300";
}

std::string PadTo(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

std::string TC315Line(int i) {
    const std::string name = std::to_string(i);
    if (i % 50 == 0) return PadTo(PadTo("   1 TC315", 17) + "TI  INPUT", 31) + "|th  1.300 m            ";
    return PadTo("   2 TC315", 17) + "PI1" + std::string(11, ' ') + "TREE" +
           std::string(13 - name.size(), ' ') + name + "|Hz  " +
           PadTo(std::to_string(i % 360) + ".3020 DMS", 19) + "|V1  89.5510 DMS        |SD  " +
           PadTo(Number(20 + i % 37) + " m", 19);
}

std::string Right(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string GenioLine(int i) {
    if (i == 0) return "001FORMAT(3D23.17)";
    if (i % 1000 == 1) return "080,S" + std::to_string(i / 1000) + ",4=10.0";
    return Right(Number(1000 + i % 997 * 0.5), 23) + Right(Number(5000 + i % 991 * 0.25), 23) +
           Right("0.1050000000000000D+02", 23);
}

std::string FieldJobLine(int i) {
    if (i == 0) return "CO,Varnel field job";
    if (i % 50 == 1) return "^TS-SETUP,S" + std::to_string(i) + ",1.55,B1,1.3,,0.0000,90.0000,100.000";
    return "$TS,,P" + std::to_string(i) + ",KERB(1)," + std::to_string(i % 360) + ".3020,89.5510," +
           Number(20 + i % 37) + ",1.3,@I1";
}

std::string Gsi16Word(const std::string& index, const std::string& info, const std::string& data) {
    return index + info + "+" + std::string(16 - data.size(), '0') + data + " ";
}
std::string Gsi8Word(const std::string& index, const std::string& info, const std::string& data) {
    return index + info + "+" + std::string(8 - data.size(), '0') + data + " ";
}

std::string Gsi16Line(int i) {
    if (i % 50 == 0)
        return "*" + Gsi16Word("41", "0001", "90") + Gsi16Word("42", "....", "KERB") +
               Gsi16Word("43", "....", "150");
    return "*" + Gsi16Word("11", "0001", std::to_string(1000 + i)) +
           Gsi16Word("21", ".324", std::to_string(i % 360 * 100000 + 30200)) +
           Gsi16Word("22", ".324", "8955100") + Gsi16Word("31", "..00", std::to_string(20000 + i % 37000)) +
           Gsi16Word("87", "..10", "1300");
}

std::string Gsi8Line(int i) {
    if (i % 50 == 0)
        return Gsi8Word("41", "0001", "12") + Gsi8Word("42", "....", "WALL") + Gsi8Word("43", "....", "300");
    return Gsi8Word("11", "0001", std::to_string(i % 100000000)) +
           Gsi8Word("21", ".324", std::to_string(i % 360 * 100000 + 30200)) +
           Gsi8Word("22", ".324", "8955100") + Gsi8Word("31", "..00", std::to_string(20000 + i % 37000)) +
           Gsi8Word("87", "..10", "1300");
}

// A database of half the lines, then one set-up and the observations of its points.
std::string IdxLine(int i) {
    constexpr int kDatabaseEnd = kReaderLines / 2;
    if (i == 0) return "DATABASE";
    if (i < kDatabaseEnd)
        return "\t\t" + std::to_string(i) + ",\tP" + std::to_string(i) + ",\t" + Number(1000 + i % 997) +
               ",\t" + Number(5000 + i % 991) + ",\t10.000,\tKERB,";
    const std::string header[] = {"END DATABASE",        "THEODOLITE",  "\tSETUP", "\t\tSTN_ID\tS1",
                                  "\t\tINST_HT\t1.550;", "\tEND SETUP", "\tSLOPE"};
    if (i - kDatabaseEnd < 7) return header[i - kDatabaseEnd];
    if (i == kReaderLines - 2) return "\tEND SLOPE";
    if (i == kReaderLines - 1) return "END THEODOLITE";
    const int point = i - kDatabaseEnd;
    return "\t\t" + std::to_string(point) + ",\t" + (point % 50 == 0 ? "STN" : "P") + std::to_string(point) +
           ",\t\t45.3020\t89.5510\t25.340\t1.300";
}

std::string SdrLine(int i) {
    if (i == 0) return "00NMSDR20 V03-05";
    std::string point = std::to_string(i % 10000);
    return "08KI" + std::string(4 - point.size(), '0') + point + Right(Number(1000 + i % 997 * 0.5), 10) +
           Right(Number(5000 + i % 991 * 0.25), 10) + Right("10.000", 10) + "KERB/TOP";
}

std::string Nikon700Line(int i) {
    if (i < 20)
        return "MP,K" + std::to_string(i) + ",CP," + Number(5000 + i) + "," + Number(1000 + i) + ",10.000";
    if (i % 50 == 0) return "ST,S" + std::to_string(i) + ",,K1,,1.550,0.0000";
    return "SS," + std::to_string(i) + ",1.300," + Number(20 + i % 37) + "," + std::to_string(i % 360) +
           ".3020,89.5510,,KERB,,TOP";
}

// A DC file with a site calibration first (the datum pre-pass), stations every 50
// lines, GPS positions every 25 and observations between.
std::string DCLine(int i) {
    auto field = [](const std::string& text) { return PadTo(text, 16); };
    if (i == 0) return PadTo("65NM", 4) + field("6378137") + field("298.257222101");
    if (i == 1)
        return "64NM0" + field("0") + field("-3") + field("0") + field("0") + field("500000") + field("0") +
               field("0.9996");
    if (i == 2) return PadTo(PadTo("00NM", 40) + "11", 44) + "1";
    const std::string name = "P" + std::to_string(i);
    if (i % 50 == 0) return "E0NM" + field("ST" + std::to_string(i)) + field("1.550");
    if (i % 25 == 0)
        return "66NM" + field(name) + field(Number(52 + i % 97 * 1e-5)) + field(Number(-2 - i % 89 * 1e-5)) +
               field("100") + field("GPS");
    return "D9NM" + field("") + field(name) + field(Number(20 + i % 37)) + field("89.5") +
           field(std::to_string(i % 360) + ".25") + field("KERB");
}

struct Reader {
    const char* name;
    std::int32_t mode;
    LineMaker line;
};

vn::grid::Grid PreviousGrid() {
    vn::grid::Grid grid(kReaderLines + 1, 16, 1, 0);
    for (int r = 1; r <= kReaderLines; ++r) {
        grid.SetTextMatrix(r, 0, r % 50 == 1 ? "SETUP" : "SHOT");
        grid.SetTextMatrix(r, 1, std::to_string(r));
        grid.SetTextMatrix(r, 2, "#KERB");
        grid.SetTextMatrix(r, 4, "45.3020");
        grid.SetTextMatrix(r, 6, "25.340");
        grid.SetTextMatrix(r, 8, "5");
        grid.SetTextMatrix(r, 12, Number(1000 + r % 997));
        grid.SetTextMatrix(r, 13, Number(5000 + r % 991));
        grid.SetTextMatrix(r, 14, "10.000");
    }
    return grid;
}

vn::grid::Grid SettingOutGrid() {
    vn::grid::Grid grid(kWriterRows + 1, 6, 1, 0);
    for (int r = 1; r <= kWriterRows; ++r) {
        grid.SetTextMatrix(r, 0, "KERB");
        grid.SetTextMatrix(r, 1, std::to_string(r));
        grid.SetTextMatrix(r, 2, Number(1000 + r % 997 * 0.5));
        grid.SetTextMatrix(r, 3, Number(5000 + r % 991 * 0.25));
        grid.SetTextMatrix(r, 4, Number(10 + r % 17 * 0.1));
        grid.SetTextMatrix(r, 5, "KERB#" + std::to_string(r / 100));
    }
    return grid;
}

// Page faults of this process so far: on this machine each first touch of a
// fresh page is a good part of a reader's time, so the count shows memory
// that a run took afresh rather than reused.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// target 0: the figure is judged against awk (below it).
void Report(const char* what, double seconds, const std::string& produced, double target) {
    if (target > 0)
        std::printf("%-34s %7.3f s  %-28s target under %.0f s\n", what, seconds, produced.c_str(), target);
    else
        std::printf("%-34s %7.3f s  %s\n", what, seconds, produced.c_str());
}

// The processor time of this process's children so far (the shell and awk).
double ChildrenProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// An outside tool over the same file: awk reading every line and splitting it
// into fields, its processor time (the best of three).
double AwkProcessorSeconds(const std::string& source) {
    const std::string command = "awk '{ n += NF } END { print n }' '" + source + "' > /dev/null";
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = ChildrenProcessorSeconds();
        if (std::system(command.c_str()) != 0) std::printf("  awk failed on %s\n", source.c_str());
        best = std::min(best, ChildrenProcessorSeconds() - start);
    }
    return std::max(best, 1e-3);
}

// The reader's processor time against awk's: both steadier on a loaded machine than the clock.
void ReportAgainstAwk(const std::string& name, double processorSeconds, const std::string& source) {
    const double awk = AwkProcessorSeconds(source);
    std::printf("%-34s %7.3f s  reader/awk %.2f in processor time (limit %.0f)\n", "  awk over the same file",
                awk, processorSeconds / awk, kReaderAgainstAwk);
    vn::bench::RunLimits().AtMost(name + " against awk over the same file", processorSeconds / awk,
                                  kReaderAgainstAwk);
}

} // namespace

int main(int argc, char** argv) {
    std::set<std::int32_t> only;
    for (int i = 1; i < argc; ++i) only.insert(std::atoi(argv[i]));
    auto runs = [&](std::int32_t mode) { return only.empty() || only.count(mode) > 0; };
    vn::bench::PrintMachine();
    char folderTemplate[] = "/tmp/vn-bench-importer-formats-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate, grid = folder + "/rawgrid.grd";
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    // The program hands the readers' yields to its event loop; without a host the
    // yield would sleep, which is not the readers' time.
    Qivutils::SetUiYield([] {});
    VN5FileImporter control;
    auto& limits = vn::bench::RunLimits();

    // Each run reads into a new control with an empty raw grid, as the first file of
    // an import does; making and dropping the control and its grids is not timed.
    // Without a text file awk can read, a reader is judged by its processor time.
    auto read = [&](const char* name, std::int32_t mode, const std::string& source, bool text) -> double {
        int rows = 0;
        long bestFaults = 0, firstFaults = 0;
        double best = 1e9, bestCpu = 1e9, firstCpu = 0;
        for (int run = 0; run < 3; ++run) {
            auto reader = std::make_unique<VN5FileImporter>();
            vn::grid::SaveGridFile(vn::grid::Grid(1, 1, 1, 0), grid);
            reader->SetGridOutFile(grid);
            std::int32_t m = mode;
            auto start = std::chrono::steady_clock::now();
            const std::clock_t cpuStart = std::clock();
            const long faultsStart = PageFaults();
            limits.Require(std::string(name) + " read", reader->LoadFile(source, m));
            best = std::min(best, importer::bench::SecondsSince(start));
            const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            const long faults = PageFaults() - faultsStart;
            if (run == 0) firstCpu = cpu, firstFaults = faults;
            if (cpu < bestCpu) bestFaults = faults;
            bestCpu = std::min(bestCpu, cpu);
            rows = reader->Output().grid().Rows() - 2;
        }
        Report(name, best, std::to_string(rows) + " rows", text ? 0 : kReaderTarget);
        // Processor time varies less than the clock on a machine shared with other
        // work (at load 32 on two cores the clock gave 1.5 times it): it is what
        // the target is checked against. On a quiet machine the two agree.
        std::printf("%-34s %7.3f s  %ld page faults\n", "  its processor time", bestCpu, bestFaults);
        std::printf("%-34s %7.3f s  %ld page faults\n", "  the first run's, in fresh memory", firstCpu,
                    firstFaults);
        if (!text) limits.AtMost(std::string(name) + " processor seconds", bestCpu, kReaderTarget);
        limits.Require(std::string(name) + " added rows", rows > 0);
        return bestCpu;
    };
    const Reader readers[] = {{"XYZ text (101), 1,000,000 lines", 101, XYZLine},
                              {"point-code text (112)", 112, PointCodeLine},
                              {"Nikon 400 (108)", 108, Nikon400Line},
                              {"TC315 (122)", 122, TC315Line},
                              {"GENIO (104)", 104, GenioLine},
                              {"field software job (100)", 100, FieldJobLine},
                              {"Leica GSI-16 (116)", 116, Gsi16Line},
                              {"Leica GSI-8 (119)", 119, Gsi8Line},
                              {"Leica IDX (114)", 114, IdxLine},
                              {"SDR coordinates (121)", 121, SdrLine},
                              {"Nikon 700 (102)", 102, Nikon700Line},
                              {"DC with site calibration (117)", 117, DCLine}};
    for (const Reader& r : readers) {
        if (!runs(r.mode)) continue;
        const std::string source = folder + "/input.txt";
        WriteFile(source, Generate(r.line));
        ReportAgainstAwk(r.name, read(r.name, r.mode, source, true), source);
    }
    if (runs(107)) {
        const std::string previous = folder + "/temprac.grd";
        vn::grid::SaveGridFile(PreviousGrid(), previous);
        read("previous grid (107), 1,000,000 rows", 107, previous, false);
    }

    const std::string setout = folder + "/setout.grd";
    vn::grid::SaveGridFile(SettingOutGrid(), setout);
    const std::pair<const char*, std::int32_t> writers[] = {{"ARE (-100), 200,000 rows", -100},
                                                            {"comma text (-101)", -101},
                                                            {"400 upload (-102)", -102},
                                                            {"XYZ text (-103)", -103},
                                                            {"SRT (-106)", -106},
                                                            {"comma records (-107)", -107},
                                                            {"raw grid for a script (-108)", -108}};
    for (const auto& writer : writers) {
        const std::string name = writer.first;
        const std::int32_t mode = writer.second;
        if (!runs(mode)) continue;
        std::string target = folder + "/export.out";
        double seconds = BestOfThree([&] {
            std::int32_t m = mode;
            limits.Require(name + " written", control.ConvertFile(setout, target, m));
        });
        const auto bytes = std::filesystem::file_size(target);
        Report(name.c_str(), seconds, std::to_string(bytes) + " bytes", kWriterTarget);
        limits.AtMost(name + " seconds", seconds, kWriterTarget);
        limits.Require(name + " wrote bytes", bytes > 0);
    }
    std::filesystem::remove_all(folder);
    return limits.ExitStatus();
}
