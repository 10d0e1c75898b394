// A plain main for a fuzz target: feeds the empty input, then every file named
// on the command line to LLVMFuzzerTestOneInput, once each. CI links each
// target with it in the sanitizer build and replays the seeds, so a harness
// that no longer builds or fails on a known input is caught without a second,
// clang-only build of the libraries. scripts/fuzz does the real fuzzing.
//   fuzz_TARGET PATH...
// PATH is a file, a folder (every file under it) or FOLDER/*.EXT (every file
// under FOLDER whose name ends .EXT). A path that does not exist is an error:
// the seed table names it and must be mended.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

bool Expand(const std::string& arg, std::vector<fs::path>& files) {
    fs::path folder = arg;
    std::string suffix;
    if (const auto star = arg.rfind("/*."); star != std::string::npos && star + 3 < arg.size()) {
        folder = arg.substr(0, star);
        suffix = arg.substr(star + 2);
    }
    std::error_code ec;
    if (suffix.empty() && fs::is_regular_file(folder, ec)) {
        files.push_back(folder);
        return true;
    }
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "replay: no such file or folder: %s\n", arg.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file()) continue;
        if (!suffix.empty() && (name.size() < suffix.size() || !name.ends_with(suffix))) continue;
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

// Exactly the file's bytes on the heap, so a read past the end is reported.
void Replay(const std::vector<char>& bytes) {
    auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : copy.get(), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> files;
    bool ok = true;
    for (int i = 1; i < argc; ++i) ok = Expand(argv[i], files) && ok;
    if (!ok) return 2;
    Replay({});
    for (const auto& file : files) {
        std::fprintf(stderr, "replay: %s\n", file.string().c_str());
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Replay(bytes);
    }
    std::printf("replayed %zu inputs\n", files.size() + 1);
    return 0;
}
