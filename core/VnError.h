#pragma once
// The error convention of the main program.
//
// A procedure wraps its body in Guarded(name, number, body): any failure inside
// is recorded as the pending error, the procedure's name is written to the
// program log (which then logs the pending error's number, description and
// source), and a VnError carrying the procedure's own number is thrown on. Event
// handlers wrap theirs in GuardedEvent(name, body): the failure is logged and the
// error box shown, and the program goes on. With the debug flag set nothing is
// trapped: the original exception passes untouched to the top.
//
// Libraries never throw across their interfaces; they return failure codes.
#include <exception>
#include <string>
#include <utility>

namespace vn {

class VnError : public std::exception {
public:
    VnError(long number, std::string description, std::string source = {});
    long number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    long number_;
    std::string description_;
    std::string source_;
};

// The user's input (a file that cannot be read, a wrong reply, nothing to
// undo) left a command nothing to do, and the user has been told why. It is no
// program fault: Guarded and GuardedEvent pass it on untouched, and the
// command dispatcher counts the command failed without the program-error box.
// It carries the refusing procedure's error number.
class CommandRefused : public VnError {
public:
    using VnError::VnError;
};

// The pending error: what the last trapped failure was. The program log writer
// reads it to turn an entry into an error entry.
struct PendingError {
    long Number = 0;
    std::string Description;
    std::string Source;
    void Clear() { *this = PendingError{}; }
};
PendingError& Err();

// Where failures are written and shown. The program log implements it; until one
// is installed, entries go to standard error.
class ProgramLog {
public:
    virtual ~ProgramLog() = default;
    // Appends one entry; "RESET" starts a new log and the text receives the first entry.
    virtual void WriteLog(std::string& text) = 0;
    // Shows the error box (empty text: the pending error's description).
    virtual void ShowErrorBox(const std::string& text) = 0;
};
void SetProgramLog(ProgramLog* log); // nullptr restores the standard-error fallback
ProgramLog& GetProgramLog();

// The debug flag: when set, failures are not trapped (the original exception passes).
bool DebugFlag();
void SetDebugFlag(bool on);

// Description of an error raised with only its number (the run-time errors the
// old code relied on, and a generic text for the program's own numbers).
std::string DescriptionOf(long number);

// Throws a VnError with the number, and the standard description when none is given.
[[noreturn]] void Raise(long number, std::string description = {}, std::string source = {});

// Records the current exception as the pending error (VnError keeps its number;
// standard exceptions map to the run-time error numbers).
void RecordPendingError(std::exception_ptr failure, const char* procedure);

// Logs the pending error under the procedure's name and throws the procedure's own error.
[[noreturn]] void FailProcedure(const char* procedure, long number);

// Logs the pending error under the handler's name, shows the error box, clears it.
void FailEvent(const char* handler);

template <class Body> decltype(auto) Guarded(const char* procedure, long number, Body&& body) {
    if (DebugFlag()) return std::forward<Body>(body)();
    try {
        return std::forward<Body>(body)();
    } catch (const CommandRefused&) {
        throw;
    } catch (...) {
        RecordPendingError(std::current_exception(), procedure);
    }
    FailProcedure(procedure, number);
}

// Runs an event handler's body; returns false when it failed (already reported).
template <class Body> bool GuardedEvent(const char* handler, Body&& body) {
    if (DebugFlag()) {
        std::forward<Body>(body)();
        return true;
    }
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const CommandRefused&) {
        return false; // the user has been told
    } catch (...) {
        RecordPendingError(std::current_exception(), handler);
    }
    FailEvent(handler);
    return false;
}

} // namespace vn
