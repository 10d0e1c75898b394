#pragma once
// The project's command log in the work folder (core/ProjectFileNames.h): one line an
// entry, "<date time>   :   <text>", appended (never rewritten). It is packed
// with the project, so the history travels with it.
//
// While a script runs (a CommandLogBatch lives) entries are held in memory and
// appended in blocks, so a long script does not open the file per command;
// everything that reads, packs, moves or deletes the log writes the held
// entries first (FlushCommandLog), and so does the program's exit.
#include <string>

namespace VN5 {

// Writes an entry; the control words "$$$NEW" (delete the log) and "$$$OPEN"
// (copy it to "QA.TXT" and show that copy) act instead. A log that cannot be
// opened is skipped silently. Error 1456.
void QA(const std::string& text);

// The log's path in the current work folder.
std::string CommandLogPath();

// Appends the entries held back by a batch to the log they were written for.
void FlushCommandLog();

// While one lives, log entries are appended in blocks; the outermost writes
// what is left when it ends, however the script ends.
class CommandLogBatch {
public:
    CommandLogBatch();
    ~CommandLogBatch();
    CommandLogBatch(const CommandLogBatch&) = delete;
    CommandLogBatch& operator=(const CommandLogBatch&) = delete;
};

} // namespace VN5
