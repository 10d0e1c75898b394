#include "VnError.h"

#include <iostream>
#include <new>
#include <stdexcept>

namespace vn {
namespace {

class StandardErrorLog final : public ProgramLog {
public:
    void WriteLog(std::string& text) override {
        const PendingError& e = Err();
        if (e.Number > 0)
            std::cerr << text << ": " << e.Number << " " << e.Description << " " << e.Source << "\n";
        else
            std::cerr << text << "\n";
    }
    void ShowErrorBox(const std::string& text) override {
        std::cerr << "Varnel Error: " << (text.empty() ? Err().Description : text) << "\n";
    }
};

StandardErrorLog gFallbackLog;
ProgramLog* gLog = nullptr;
bool gDebugFlag = false;
PendingError gPending;

} // namespace

VnError::VnError(long number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    if (description_.empty()) description_ = DescriptionOf(number_);
}

PendingError& Err() {
    return gPending;
}

void SetProgramLog(ProgramLog* log) {
    gLog = log;
}
ProgramLog& GetProgramLog() {
    return gLog ? *gLog : gFallbackLog;
}

bool DebugFlag() {
    return gDebugFlag;
}
void SetDebugFlag(bool on) {
    gDebugFlag = on;
}

std::string DescriptionOf(long number) {
    switch (number) {
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 53:
        return "File not found";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    default:
        return "Application-defined or object-defined error";
    }
}

void Raise(long number, std::string description, std::string source) {
    throw VnError(number, std::move(description), std::move(source));
}

void RecordPendingError(std::exception_ptr failure, const char* procedure) {
    PendingError& e = Err();
    try {
        std::rethrow_exception(failure);
    } catch (const VnError& err) {
        e = {err.number(), err.description(), err.source().empty() ? procedure : err.source()};
    } catch (const std::bad_alloc&) {
        e = {7, DescriptionOf(7), procedure};
    } catch (const std::out_of_range& err) {
        e = {9, err.what(), procedure};
    } catch (const std::overflow_error& err) {
        e = {6, err.what(), procedure};
    } catch (const std::invalid_argument& err) {
        e = {13, err.what(), procedure};
    } catch (const std::exception& err) {
        e = {5, err.what(), procedure};
    } catch (...) {
        e = {5, DescriptionOf(5), procedure};
    }
}

void FailProcedure(const char* procedure, long number) {
    std::string name = procedure;
    GetProgramLog().WriteLog(name);
    std::string description = Err().Description;
    throw VnError(number, description, procedure);
}

void FailEvent(const char* handler) {
    std::string name = handler;
    GetProgramLog().WriteLog(name);
    GetProgramLog().ShowErrorBox("");
    Err().Clear();
}

} // namespace vn
