#include "ProgramLog.h"

#include "AppFolders.h"
#include "Messages.h"
#include "QivFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace INIutils {
namespace {

constexpr const char* kSupportEmail = "support@orlith-varnel.example";
constexpr const char* kSupportPhones = "+44 1632 960000 (UK) and +1 555 0100 (US)";

std::function<void(const std::string&)>& TraceSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

// Clears a flag when the scope ends.
struct BusyScope {
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    bool& flag_;
};

} // namespace

void ProgramLogFile::WriteLog(std::string& text) {
    if (busy_) return;
    BusyScope busy(busy_);
    if (!firstCallMade_) {
        firstCallMade_ = true;
        if (std::FILE* f = std::fopen(path_.c_str(), "ab")) {
            loggingOn_ = true;
            std::fclose(f);
        }
    }
    if (!loggingOn_) return;
    const bool errorEntry = vn::Err().Number > 0;
    if (text == "RESET") {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        text = "Log File Started at " + vn::DateTimeText();
    }
    Append(text, errorEntry);
}

void ProgramLogFile::Append(const std::string& text, bool errorEntry) {
    int f = Qivutils::OpenFile(path_, Qivutils::Append, true);
    if (f < 0) return;
    if (!errorEntry) {
        Qivutils::WriteLine(f, vn::DateTimeText() + ":" + text);
    } else {
        if (!headerWritten_) {
            for (const char* line : {"", "", "", "ERROR", ""}) Qivutils::WriteLine(f, line);
            headerWritten_ = true;
        }
        const vn::PendingError& e = vn::Err();
        Qivutils::WriteLine(f, text);
        Qivutils::WriteLine(f, vn::DateTimeText() + ":" + std::to_string(e.Number) + " " + e.Description +
                                   " " + e.Source);
    }
    Qivutils::CloseFile(f);
}

void ProgramLogFile::ShowErrorBox(const std::string& text) {
    VN5::ShowMessage(ErrorBoxMessage(text, path_), vb::Critical + vb::OKOnly, "Varnel Error");
}

std::string ErrorBoxMessage(const std::string& text, const std::string& logPath) {
    std::string top = text.empty() ? "Varnel encountered an error\n" + vn::Err().Description + "\n" : text;
    return top + "\nA log file has been created at " + logPath + "\nPlease send this file to " +
           kSupportEmail + ", along with any other information which might help us recreate this problem.\n" +
           "The Technical Support department can be reached on " + kSupportPhones;
}

ProgramLogFile& InstallProgramLog(const std::string& programName) {
    static std::unique_ptr<ProgramLogFile> log;
    log = std::make_unique<ProgramLogFile>(vn::AppFolder() + "/" + programName + ".LOG");
    vn::SetProgramLog(log.get());
    return *log;
}

void WriteLog(std::string& text) {
    vn::GetProgramLog().WriteLog(text);
}

void WriteLog(std::string_view text) {
    std::string copy(text);
    vn::GetProgramLog().WriteLog(copy);
}

void ShowErrorBox(const std::string& text) {
    vn::GetProgramLog().ShowErrorBox(text);
}

void SetTraceSink(std::function<void(const std::string&)> sink) {
    TraceSink() = std::move(sink);
}

void SendTrace(const std::string& text, long windowHandle) {
    if (windowHandle > 0 && TraceSink()) TraceSink()(text);
}

} // namespace INIutils
