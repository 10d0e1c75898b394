// Shared test fixtures of the converter: a scratch folder, files written from bytes,
// a converter run over bytes, and a recorder of the library's messages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rawconv/RawConverter.h"

namespace rawconv::test {

// A fresh folder for one test, removed afterwards; $XDG_CONFIG_HOME points into it
// while it lives, so the remembered format choice is the test's own.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(std::string_view name) const;
    std::string Write(std::string_view name, std::string_view bytes) const;
    std::string ChoiceFile() const { return Path("config/varnel/TMMode.txt"); }

private:
    std::filesystem::path root_;
    std::string savedConfigHome_;
    bool hadConfigHome_ = false;
};

std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// The files in a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder);

// Runs a converter over input bytes; returns the output bytes.
struct ConverterRun {
    std::string output;
    bool result = false;
    std::vector<std::string> notes;
};
ConverterRun RunOver(ConverterFunction converter, std::string_view input, int mode = 0);

// CR LF line ends for readable expectations: Lines({"5=1", "4=A"}) == "5=1\r\n4=A\r\n".
std::string Lines(std::initializer_list<std::string_view> lines);

// Records every message the library shows while it lives (and the chooser's answers).
class RecordedMessages {
public:
    RecordedMessages();
    ~RecordedMessages();
    std::vector<std::string> texts;
    // The chooser: the name to pick (none: Cancel) and whether to tick the box.
    std::string pick;
    bool tickDoNotAsk = false;
    int chooserCalls = 0;
    int preselected = -2;
};

} // namespace rawconv::test
