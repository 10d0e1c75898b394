// The field-code parser at scale: 1,000,000 codes of a realistic mix (features
// with string numbers, joined and separate global codes, dimensions, user words,
// unknown codes, "K#12" identifiers, text codes) against libraries of 200, 2,000
// and 20,000 field codes (one feature per three codes), under numbering styles 1
// and 2 with global spaces on and off. Reference, in the same run: split off the
// first word, upper-case it into a reused buffer and look it up once in a
// std::unordered_map. Prints the processor time per code, the median ratio to the reference
// (target at most 12: identical runs on a quiet machine gave 7.6 to 11.2, as
// the reference's few nanoseconds move with the cache more than the parse) and
// the spread over the library sizes (target within 1.5), which is what shows a
// look-up that grows with the library.
// The codes come from a working set of 100 library codes, as in a survey job; a
// last line per size draws them from the whole library instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <time.h>

#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "platform/grid/Grid.h"
#include "survey/FeatureDefinition.h"
#include "survey/LibraryTable.h"
#include "survey/frmLib.h"
#include "survey/modMyGetFeature.h"

namespace {

// Processor time of this thread: time the machine gives to other work while a
// pass runs does not count, so that the reference and the parser compare fairly
// on a shared machine.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class SilentLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

struct Library {
    vn::grid::Grid grid{0, LibColumns};
    std::vector<std::string> codes;
};

void AddRow(vn::grid::Grid& grid, const std::string& name, int level) {
    int row = grid.Rows();
    grid.AddItem("");
    grid.SetTextMatrix(row, 0, name);
    grid.Outline().SetLevel(row, level);
    grid.Outline().SetIsSubTotal(row, true);
}

// Global codes "+" (start) and "-" (end); features of three codes each, every
// tenth a text code (method 19), the others strings with dimensions on some.
void MakeLibrary(Library& lib, int codes) {
    vn::grid::Grid& g = lib.grid;
    AddRow(g, "Global Settings", 1);
    AddRow(g, "+", 2);
    g.SetTextMatrix(1, 3, "1");
    AddRow(g, "-", 2);
    g.SetTextMatrix(2, 3, "2");
    for (int f = 0; f * 3 < codes; ++f) {
        AddRow(g, "FEATURE" + std::to_string(f), 1);
        g.SetTextMatrix(g.Rows() - 1, 2, f % 4 == 0 ? "0" : "1");
        for (int c = 0; c < 3; ++c) {
            std::string code = std::string(1, static_cast<char>('A' + c)) + std::to_string(f) + "X";
            AddRow(g, code, 2);
            if (f % 10 == 0 && c == 2) g.SetTextMatrix(g.Rows() - 1, 5, "19");
            if (f % 5 == 1) g.SetTextMatrix(g.Rows() - 1, 6, "0.5");
            lib.codes.push_back(code);
        }
    }
}

// A survey job uses a few dozen of the library's codes: they are drawn from a
// working set of 100 codes spread over the library (all codes when workingSet is 0).
std::vector<std::string> MakeCodes(const Library& lib, int count, std::size_t workingSet) {
    std::mt19937 random(5);
    std::vector<std::string> codes;
    codes.reserve(count);
    std::vector<std::string> used;
    for (std::size_t i = 0; workingSet > 0 && i < workingSet; ++i)
        used.push_back(lib.codes[i * lib.codes.size() / workingSet]);
    const std::vector<std::string>& pool = workingSet > 0 ? used : lib.codes;
    auto pick = [&] {
        std::string code = pool[random() % pool.size()];
        if (random() % 2) code[0] = static_cast<char>(code[0] - 'A' + 'a');
        return code;
    };
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(random() % 40 + 1);
        switch (i % 10) {
        case 0:
            codes.push_back(pick() + n);
            break;
        case 1:
            codes.push_back(pick() + n + "-");
            break;
        case 2:
            codes.push_back(pick() + n + " -");
            break;
        case 3:
            codes.push_back(pick() + n + " 1.25 0.5");
            break;
        case 4:
            codes.push_back(pick() + n + " 2 3 4 wall old");
            break;
        case 5:
            codes.push_back("UNKNOWN" + n);
            break;
        case 6:
            codes.push_back(pick() + "#" + n);
            break;
        case 7:
            codes.push_back("C0X north wall of the yard");
            break;
        case 8:
            codes.push_back(pick());
            break;
        default:
            codes.push_back("+" + pick() + n);
            break;
        }
    }
    return codes;
}

// The reference: first word, upper case, one hash look-up.
double ReferenceSeconds(const Library& lib, const std::vector<std::string>& codes) {
    std::unordered_map<std::string, int> index;
    for (int r = 0; r < lib.grid.Rows(); ++r) index.emplace(lib.grid.TextMatrix(r, 0), r);
    std::string upper;
    long found = 0;
    double start = ThreadSeconds();
    for (const std::string& code : codes) {
        std::string_view word = std::string_view(code).substr(0, code.find(' '));
        upper.assign(word);
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        found += index.find(upper) != index.end();
    }
    double seconds = ThreadSeconds() - start;
    if (found < 0) std::printf("%ld", found);
    return seconds;
}

double ParserSeconds(Library& lib, const std::vector<std::string>& codes, int style, bool spaces) {
    lib.grid.SetTextMatrix(0, 3, std::to_string(style));
    lib.grid.SetTextMatrix(0, 9, spaces ? "1" : "0");
    LibraryTable table(lib.grid);
    table.Find("warm");
    FeatureDefinition record;
    std::string code;
    long recognised = 0;
    double start = ThreadSeconds();
    for (const std::string& text : codes) {
        VN5::ResetFeature(record);
        record.UserAttributes.clear();
        code = text;
        recognised += modMyGetFeature::MyGetFeature(table, code, record);
    }
    double seconds = ThreadSeconds() - start;
    if (recognised < 0) std::printf("%ld", recognised);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {200, 2000, 20000};
    if (argc > 1) sizes = {std::atoi(argv[1])}; // one library size only
    SilentLog log;
    vn::SetProgramLog(&log);
    constexpr int kCodes = 1000000;
    // The best of several passes: on a shared machine a single pass can be
    // slowed by other work, which would show as a difference between settings.
    constexpr int kPasses = 5;
    std::printf("1,000,000 field codes; ns a code, and the ratio to the reference (target at most 12):\n");
    // Each size's library and codes, and each setting's best time and its reference's.
    struct SizeRun {
        Library lib;
        std::vector<std::string> codes;
        std::vector<double> times = std::vector<double>(4, 1e9), references = std::vector<double>(4, 1e9);
        std::vector<std::vector<double>> ratios = std::vector<std::vector<double>>(4); // each pass's
    };
    std::vector<std::unique_ptr<SizeRun>> runs;
    for (int size : sizes) {
        auto run = std::make_unique<SizeRun>();
        MakeLibrary(run->lib, size);
        run->codes = MakeCodes(run->lib, kCodes, 100);
        runs.push_back(std::move(run));
    }
    // The passes go round the sizes in turn, and the reference is timed between the
    // parser's passes, so that a slower spell of a shared machine falls on every
    // size and on both alike (timed one size after another, the sizes' times moved
    // by 1.5 on a quiet machine, the smallest library once the slowest); each
    // time is the best of its passes. The ratio is the median of the passes' ratios,
    // each pass's parser against the reference timed just before it: the reference's
    // few nanoseconds have a fast mode of their own (16 against 21-24 ns), and the
    // best reference of one setting against its parser's best once read 12.4 where
    // the other settings of that size read 9.1-9.9.
    for (int pass = 0; pass < kPasses; ++pass) {
        for (auto& run : runs) {
            std::size_t setting = 0;
            for (int style : {1, 2}) {
                for (bool spaces : {true, false}) {
                    const double reference = ReferenceSeconds(run->lib, run->codes);
                    const double parser = ParserSeconds(run->lib, run->codes, style, spaces);
                    run->references[setting] = std::min(run->references[setting], reference);
                    run->times[setting] = std::min(run->times[setting], parser);
                    run->ratios[setting].push_back(parser / reference);
                    ++setting;
                }
            }
        }
    }
    std::vector<std::vector<double>> perSize;
    for (auto& run : runs) {
        const double reference = *std::min_element(run->references.begin(), run->references.end());
        std::printf("  %5zu codes: reference %.1f ns\n", run->lib.codes.size(), reference * 1e9 / kCodes);
        for (std::size_t setting = 0; setting < run->times.size(); ++setting) {
            const double best = run->times[setting], against = run->references[setting];
            std::vector<double>& ratios = run->ratios[setting];
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            const double ratio = ratios[ratios.size() / 2];
            std::printf("    style %d, spaces %-3s: %.1f ns, reference %.1f ns, ratio %.2f\n",
                        setting < 2 ? 1 : 2, setting % 2 == 0 ? "on" : "off", best * 1e9 / kCodes,
                        against * 1e9 / kCodes, ratio);
            vn::bench::RunLimits().AtMost("parser against the reference", ratio, 12.0);
        }
        perSize.push_back(run->times);
        // For comparison: codes drawn from the whole library, so that every parse
        // reads library rows that are not in the processor's cache.
        double wholeLibrary = ParserSeconds(run->lib, MakeCodes(run->lib, kCodes, 0), 2, true);
        std::printf("    style 2, spaces on, codes from the whole library: %.1f ns\n",
                    wholeLibrary * 1e9 / kCodes);
    }
    double worst = 0;
    for (std::size_t setting = 0; setting < perSize[0].size(); ++setting) {
        double slowest = 0, fastest = 1e9;
        for (const auto& times : perSize) {
            slowest = std::max(slowest, times[setting]);
            fastest = std::min(fastest, times[setting]);
        }
        worst = std::max(worst, slowest / fastest);
    }
    std::printf("  slowest / fastest over the library sizes, worst setting: %.2f (target within 1.5)\n",
                worst);
    vn::bench::RunLimits().AtMost("slowest / fastest over the library sizes", worst, 1.5);
    return vn::bench::RunLimits().ExitStatus();
}
