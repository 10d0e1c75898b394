// Reading and writing a settings file of 5,000 keys (100 sections of 50 keys),
// and loading the program settings beside them.
#include "bench/common/GoogleBenchLimits.h"
#include "core/AppGlobals.h"
#include "core/ProgramSettings.h"
#include "platform/profile/PrivateProfile.h"
#include "testsupport/RecordingFakes.h"

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The run's settings file, removed when the run ends.
struct SettingsFile {
    std::string path;
    ~SettingsFile() { std::filesystem::remove(path); }
};

std::string MakeSettingsFile() {
    static const SettingsFile file{[] {
        auto p = std::filesystem::temp_directory_path() /
                 ("bench_profile_5000-" + std::to_string(::getpid()) + ".ini");
        std::ofstream out(p, std::ios::binary);
        for (int s = 0; s < 100; ++s) {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < 50; ++k) out << "Key" << k << "=C:\\Data\\value " << s * 50 + k << "\r\n";
        }
        return p.string();
    }()};
    return file.path;
}

// A first read: the whole file is read and indexed.
void BM_FirstReadOf5000Keys(benchmark::State& state) {
    std::string file = MakeSettingsFile();
    std::string value;
    for (auto _ : state) {
        vn::profile::ForgetCachedFiles();
        value = vn::profile::GetString(file, "section99", "KEY49");
        benchmark::DoNotOptimize(value);
    }
    // What the read produced: the last key's value ("C:\Data\value 4999").
    state.counters["value_found"] = value == "C:\\Data\\value 4999" ? 1 : 0;
    if (value != "C:\\Data\\value 4999") state.SkipWithError(("wrong value read: " + value).c_str());
}
BENCHMARK(BM_FirstReadOf5000Keys)->Unit(benchmark::kMillisecond);

// Reading every key of the file once, as a settings load would.
void BM_ReadAll5000Keys(benchmark::State& state) {
    std::string file = MakeSettingsFile();
    vn::profile::ForgetCachedFiles();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int s = 0; s < 100; ++s)
            for (int k = 0; k < 50; ++k)
                found +=
                    !vn::profile::GetString(file, "Section" + std::to_string(s), "Key" + std::to_string(k))
                         .empty();
    }
    state.counters["keys_found"] = found;
    if (found != 5000) state.SkipWithError("not every key was found");
}
BENCHMARK(BM_ReadAll5000Keys)->Unit(benchmark::kMillisecond);

// One write: the file is put back whole through a temporary file.
void BM_WriteOneKeyIn5000(benchmark::State& state) {
    std::string file = MakeSettingsFile();
    int n = 0;
    for (auto _ : state) vn::profile::WriteString(file, "Section50", "Key25", std::to_string(++n));
    vn::profile::ForgetCachedFiles();
    const bool kept = vn::profile::GetString(file, "Section50", "Key25") == std::to_string(n);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    if (!kept) state.SkipWithError("the written value did not read back");
}
BENCHMARK(BM_WriteOneKeyIn5000)->Unit(benchmark::kMillisecond);

// The program's start-up load (every setting read through the three files, then
// saved) when the system settings file also holds 5,000 other keys. After the
// first load every key is present and a save writes nothing that is unchanged.
void BM_LoadSettingsBeside5000Keys(benchmark::State& state) {
    auto config =
        std::filesystem::temp_directory_path() / ("bench_profile_config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config / "varnel");
    std::filesystem::copy_file(MakeSettingsFile(), config / "varnel" / "varnel.ini");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("VARNEL_DATA", (config / "data").c_str(), 1);
    vn::test::RecordingProgramLog log;
    vn::settings::LoadSettings(); // the first start writes every missing key
    for (auto _ : state) vn::settings::LoadSettings();
    std::filesystem::remove_all(config);
}
BENCHMARK(BM_LoadSettingsBeside5000Keys)->Unit(benchmark::kMillisecond);

} // namespace

// Limits: about twice the figures measured on two cores at load 20-25 (docs/benchmarks.md).
int main(int argc, char** argv) {
    vn::bench::RunGoogleBenchmarksWithin(argc, argv,
                                         {{"BM_FirstReadOf5000Keys", 20.0},
                                          {"BM_ReadAll5000Keys", 30.0},
                                          {"BM_WriteOneKeyIn5000", 10.0},
                                          {"BM_LoadSettingsBeside5000Keys", 5.0}});
    return vn::bench::RunLimits().ExitStatus();
}
