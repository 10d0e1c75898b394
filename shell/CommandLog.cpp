#include "CommandLog.h"

#include "AppFolders.h"
#include "AppGlobals.h"
#include "QivFiles.h"
#include "SharedUtils.h"
#include "VnError.h"

#include <cstdio>
#include <filesystem>

namespace VN5 {

namespace {

void Append(const std::string& text) {
    std::FILE* log = std::fopen(CommandLogPath().c_str(), "ab");
    if (!log) return;
    const std::string line = vn::DateTimeText() + "   :   " + text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), log);
    std::fclose(log);
}

void ShowCopy() {
    const std::string copy = vn::App().strWorkFolder + "/QA.TXT";
    std::error_code ec;
    std::filesystem::copy_file(CommandLogPath(), copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) myNotepad(copy);
}

} // namespace

std::string CommandLogPath() {
    return vn::App().strWorkFolder + "/" + kCommandLogName;
}

void QA(const std::string& text) {
    vn::Guarded("QA", 1456, [&] {
        if (vn::App().strWorkFolder.empty()) return;
        if (text == "$$$NEW") {
            std::error_code ec;
            std::filesystem::remove(CommandLogPath(), ec);
        } else if (text == "$$$OPEN") {
            ShowCopy();
        } else {
            Append(text);
        }
    });
}

} // namespace VN5
