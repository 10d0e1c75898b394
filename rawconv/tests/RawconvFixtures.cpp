#include "RawconvFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "rawconv/ConversionMessages.h"
#include "rawconv/RawFiles.h"

namespace rawconv::test {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rawconv-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
        hadConfigHome_ = true;
        savedConfigHome_ = config;
    }
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
}

ScratchFolder::~ScratchFolder() {
    if (hadConfigHome_)
        setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchFolder::Path(std::string_view name) const {
    return (root_ / name).string();
}

std::string ScratchFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::string path = Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ConverterRun RunOver(ConverterFunction converter, std::string_view input, int mode) {
    ScratchFolder folder;
    RawInput in;
    RawOutput out;
    in.Open(folder.Write("input", input));
    out.Create(folder.Path("output"));
    ConversionNotes notes;
    ConverterContext context{in, out, mode, notes};
    ConverterRun run;
    run.result = converter(context);
    out.Close();
    run.output = ReadBytes(folder.Path("output"));
    run.notes = notes.All();
    return run;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

namespace {

int Record(const char* text, const char*, void* user) {
    static_cast<RecordedMessages*>(user)->texts.emplace_back(text);
    return 1;
}

int Pick(const char* const* names, int count, int preselected, int* doNotAsk, void* user) {
    auto& recorded = *static_cast<RecordedMessages*>(user);
    ++recorded.chooserCalls;
    recorded.preselected = preselected;
    *doNotAsk = recorded.tickDoNotAsk ? 1 : 0;
    for (int i = 0; i < count; ++i)
        if (recorded.pick == names[i]) return i;
    return -1;
}

} // namespace

RecordedMessages::RecordedMessages() {
    RegisteredCallbacks() = {Record, Pick, this};
}
RecordedMessages::~RecordedMessages() {
    RegisteredCallbacks() = {};
}

} // namespace rawconv::test
