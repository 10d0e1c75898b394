#pragma once
// The program log and the error box.
//
// The log is a text file appended to entry by entry: a plain entry is one line
// "<date time>:<text>"; while an error is pending (vn::Err()) an entry is an
// error entry, two lines: the text (the name of the procedure that caught the
// error) and "<date time>:<number> <description> <source>". The first error entry
// of a run is preceded by a header (three empty lines, "ERROR", an empty line).
// "RESET" deletes the log and starts it with "Log File Started at <date time>".
// A log that cannot be opened at the first call stays off for the run, silently.
#include <functional>
#include <string>
#include <string_view>

#include "VnError.h"

namespace INIutils {

class ProgramLogFile final : public vn::ProgramLog {
public:
    explicit ProgramLogFile(std::string path) : path_(std::move(path)) {}
    void WriteLog(std::string& text) override;
    // Shows the error box through the message routine.
    void ShowErrorBox(const std::string& text) override;
    const std::string& Path() const { return path_; }

private:
    void Append(const std::string& text, bool errorEntry);

    std::string path_;
    bool firstCallMade_ = false;
    bool loggingOn_ = false;
    bool headerWritten_ = false;
    bool busy_ = false; // a message shown while writing may log; that entry is dropped
};

// Makes the program's log, "<program name>.LOG" in the per-user application
// folder, the one every failure goes to. Start-up calls it, then WriteLog("RESET").
ProgramLogFile& InstallProgramLog(const std::string& programName = "VN51");

// Writes an entry to the installed log. With "RESET" the variable receives the
// first entry's text.
void WriteLog(std::string& text);
void WriteLog(std::string_view text);
// Shows the error box (empty text: the pending error's description).
void ShowErrorBox(const std::string& text);

// The error box's message for a text and the log's path.
std::string ErrorBoxMessage(const std::string& text, const std::string& logPath);

// The trace: progress texts for a developer's trace window. Callers send only
// when AppGlobals' hTraceWnd is above 0; the shell installs the window's sink.
void SetTraceSink(std::function<void(const std::string&)> sink);
void SendTrace(const std::string& text, long windowHandle);

} // namespace INIutils
