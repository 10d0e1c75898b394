/*
 * Gathers log entries in one process-wide buffer and appends them to the work folder's log. QA
 * handles the control words itself and passes other text to Append, which writes at once unless a
 * CommandLogBatch lives. The buffer keeps the path its text belongs to, so a flush after the work
 * folder changes still reaches the earlier log.
 */
#include "CommandLog.h"

#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"

#include <cstdio>
#include <filesystem>

namespace VN5 {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// Entries not yet on disc and the log they belong to. Its destructor runs at
// the program's exit, so held entries are written however the program ends
// normally (return from main or std::exit).
struct HeldEntries {
    std::string path;
    std::string text;
    int batches = 0;
    ~HeldEntries() { Write(); }
    void Write() {
        // Mode "ab" creates a missing file, so an empty buffer must not get that far.
        if (text.empty()) return;
        if (std::FILE* log = std::fopen(path.c_str(), "ab")) {
            std::fwrite(text.data(), 1, text.size(), log);
            std::fclose(log);
        }
        // Cleared even when the open failed: those entries are dropped, not retried.
        text.clear();
    }
};

HeldEntries& Held() {
    static HeldEntries held;
    return held;
}

void Append(const std::string& text) {
    HeldEntries& held = Held();
    std::string path = CommandLogPath();
    if (path != held.path) {
        // Must precede the new path, or the old project's entries would land in the new log.
        held.Write();
        held.path = std::move(path);
    }
    held.text += vn::DateTimeText();
    held.text += "   :   ";
    held.text += text;
    held.text += "\r\n";
    if (held.batches == 0 || held.text.size() >= kBlockBytes) held.Write();
}

void ShowCopy() {
    const std::string copy = vn::App().strWorkFolder + "/QA.TXT";
    std::error_code ec;
    std::filesystem::copy_file(CommandLogPath(), copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) myNotepad(copy);
}

} // namespace

std::string CommandLogPath() {
    return vn::App().strWorkFolder + "/" + vn::project::kCommandLogFile;
}

void FlushCommandLog() {
    Held().Write();
}

CommandLogBatch::CommandLogBatch() {
    ++Held().batches;
}

CommandLogBatch::~CommandLogBatch() {
    // With two nested batches the inner end takes 2 to 1 and writes nothing; the outer reaches 0.
    if (--Held().batches == 0) FlushCommandLog();
}

void QA(const std::string& text) {
    vn::Guarded("QA", 1456, [&] {
        if (vn::App().strWorkFolder.empty()) return;
        if (text == "$$$NEW") {
            // Emptying the buffer first keeps older entries from reappearing in the new log.
            FlushCommandLog();
            std::error_code ec;
            std::filesystem::remove(CommandLogPath(), ec);
        } else if (text == "$$$OPEN") {
            FlushCommandLog();
            ShowCopy();
        } else {
            Append(text);
        }
    });
}

} // namespace VN5
