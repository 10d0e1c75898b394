/*
 * Turns a reader's complaints into capped warning lines, with the counter in ImportContext shared
 * by the warning calls and the closing summary.
 */
#include "ReaderWarnings.h"

#include "core/ProgramLog.h"
#include "core/QivFiles.h"

namespace importer {

namespace {

void Warn(ImportContext& ctx, const std::string& line) {
    // Counting comes before the test, so dropped warnings count too: the 100th is written, the
    // 101st only raises the counter.
    if (++ctx.warningsGiven > kMostWarningsPerFile) return;
    ctx.out.AddWarning(line);
    INIutils::WriteLog(std::string_view(line));
}

} // namespace

void WarnAtRow(ImportContext& ctx, int row, std::string_view reason) {
    Warn(ctx,
         Qivutils::GetFileName(ctx.source) + " line " + std::to_string(row + 1) + ": " + std::string(reason));
}

void WarnAboutFile(ImportContext& ctx, std::string_view reason) {
    Warn(ctx, Qivutils::GetFileName(ctx.source) + ": " + std::string(reason));
}

void FinishWarnings(ImportContext& ctx) {
    // 103 warnings give 3; 100 or fewer give zero or less.
    const int leftOut = ctx.warningsGiven - kMostWarningsPerFile;
    if (leftOut <= 0) return;
    std::string line = Qivutils::GetFileName(ctx.source) + ": " + std::to_string(leftOut) +
                       " more warnings of this file are not listed";
    // Bypasses Warn, which would drop this line past the cap.
    ctx.out.AddWarning(line);
    INIutils::WriteLog(std::string_view(line));
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace importer
