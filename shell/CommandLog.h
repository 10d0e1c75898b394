#pragma once
// The project's command log "QivWSPH.BIN" in the work folder: one line an
// entry, "<date time>   :   <text>", appended (never rewritten) so that a long
// script costs one short write per command. It is packed with the project, so
// the history travels with it.
#include <string>

namespace VN5 {

inline constexpr const char* kCommandLogName = "QivWSPH.BIN";

// Writes an entry; the control words "$$$NEW" (delete the log) and "$$$OPEN"
// (copy it to "QA.TXT" and show that copy) act instead. A log that cannot be
// opened is skipped silently. Error 1456.
void QA(const std::string& text);

// The log's path in the current work folder.
std::string CommandLogPath();

} // namespace VN5
