// Query speed of the road alignment control on a generated alignment of 50
// elements (straights, arcs, entry and exit clothoids, turning both ways): one
// million convertToXY calls and one million convertToChOff calls through the
// control, as the road editor makes them (an FRG path each call, the element file's
// identity checked each call), against the same queries on the records in memory.
//
// The element files may be replaced between any two calls, so every call takes
// the identity of its open element file again: one fstat system call, which on
// the build machine costs 10-25 times an in-memory convertToXY by itself. The
// floor of a call is therefore the in-memory conversion plus one identity check,
// both timed in the same run. Goal: each million at most 1.5 times its floor.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "alignor/Alignment.h"
#include "alignor/Constants.h"
#include "alignor/ElementFiles.h"
#include "alignor/Roads.h"
#include "alignor/tests/AlignmentFixture.h"
#include "bench/common/BenchLimits.h"
#include "platform/fileidentity/FileIdentity.h"
#include "platform/profile/FileContents.h"

using namespace ROADSLib;

namespace {

constexpr int kElements = 50;
constexpr int kQueries = 1000000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Query {
    double chainage, offset, easting, northing;
};

std::vector<Query> MakeQueries(const Alignment& a) {
    const auto& r = a.Records();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> along(r.front().startChainage, r.back().startChainage);
    std::uniform_real_distribution<double> across(-20.0, 20.0);
    std::vector<Query> queries(kQueries);
    for (Query& q : queries) {
        q.chainage = along(random);
        q.offset = across(random);
        a.ConvertToXY(q.chainage, q.offset, q.easting, q.northing);
    }
    return queries;
}

// A million identity checks of the open element file, as each call through the control makes one.
double IdentitySeconds(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    vn::files::FileIdentity identity;
    uint64_t links = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueries; ++i) {
        if (!file || !vn::files::IdentifyOpenFile(file.get(), identity)) return 0;
        links += identity.links;
    }
    const double seconds = Seconds(start);
    vn::bench::RunLimits().Require("element file identified", links == static_cast<uint64_t>(kQueries));
    return seconds;
}

void Report(const char* what, double control, double memory, double identity, double check) {
    const double floor = memory + identity;
    std::printf("  %s: %.3f s through the control (%.3f us a call), %.3f s in memory; ratio %.2f to memory, "
                "%.2f to memory and one identity check a call (check %.6g)\n",
                what, control, control / kQueries * 1e6, memory, control / memory, control / floor, check);
    vn::bench::RunLimits().AtMost(std::string(what) + " ratio to its floor", control / floor, 1.5);
}

} // namespace

int main() {
    // A folder of this run's own, so that two runs at once do not clash.
    std::string unique = (std::filesystem::temp_directory_path() / "bench_alignor-XXXXXX").string();
    if (!::mkdtemp(unique.data())) return 1;
    const std::filesystem::path folder = unique;
    const auto records =
        alignor_test::ChainElements(alignor_test::MixedRoad(kElements), 0.0, 512000.0, 6123000.0, 0.7);
    const std::string frg = (folder / "MANUAL.FRG").string();
    std::ofstream(frg, std::ios::binary) << alignor_test::FrgText(records);

    std::unique_ptr<_DRoads, void (*)(_DRoads*)> control(CreateRoadsCtrl(), DestroyRoadsCtrl);
    control->SetTempFolder(folder.string());
    control->ReadFRG(frg, frg);
    // Element files count as unchanged only once their time stamps have settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto hrz = vn::files::ReadWholeFile((folder / "MANUAL.HRZ").string());
    const Alignment memory(*RecordsFromBytes<HrzRecord>(*hrz));
    const std::vector<Query> queries = MakeQueries(memory);
    vn::bench::PrintMachine();
    std::printf("alignment of %d elements, %.0f m; %d queries each:\n", kElements,
                records.back().startChainage - records.front().startChainage, kQueries);
    // Timed beside each conversion, as the machine's load changes during a run.
    const std::string hrzPath = (folder / "MANUAL.HRZ").string();
    double identity = IdentitySeconds(hrzPath);
    std::printf("  identity check of the open element file: %.3f us\n", identity / kQueries * 1e6);

    auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (const Query& q : queries) {
        double e = 0, n = 0;
        memory.ConvertToXY(q.chainage, q.offset, e, n);
        sum += e + n;
    }
    const double xyMemory = Seconds(start);
    start = std::chrono::steady_clock::now();
    double sumControl = 0;
    for (const Query& q : queries) {
        double ch = q.chainage, off = q.offset, e = -1, n = -1;
        control->convertToXY(frg, ch, off, e, n);
        sumControl += e + n;
    }
    Report("convertToXY", Seconds(start), xyMemory, identity, sumControl - sum);

    identity = IdentitySeconds(hrzPath);
    std::printf("  identity check of the open element file: %.3f us\n", identity / kQueries * 1e6);
    start = std::chrono::steady_clock::now();
    sum = 0;
    for (const Query& q : queries) {
        const ChainageOffset c = memory.ConvertToChOff(q.easting, q.northing, kNoAnswer);
        sum += c.chainage + c.offset;
    }
    const double chOffMemory = Seconds(start);
    start = std::chrono::steady_clock::now();
    sumControl = 0;
    double worst = 0;
    for (const Query& q : queries) {
        double e = q.easting, n = q.northing, ch = kNoAnswer, off = kNoAnswer;
        control->convertToChOff(frg, e, n, ch, off);
        sumControl += ch + off;
        worst = std::max({worst, std::fabs(ch - q.chainage), std::fabs(off - q.offset)});
    }
    Report("convertToChOff", Seconds(start), chOffMemory, identity, sumControl - sum);
    std::printf("  largest round-trip difference of chainage or offset: %.3g m\n", worst);

    std::filesystem::remove_all(folder);
    return vn::bench::RunLimits().ExitStatus();
}
