#pragma once
// Whole-file reads and safe replacement of a file's contents, and the one line
// splitter for CR LF, LF and lone CR line ends.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vn::files {

// The bytes of a file; nothing when it cannot be read, with the reason in error
// (a folder is refused: it opens as a stream on Linux but holds no bytes).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

// What keeps a user's file from being read, "" when nothing does: "the file
// was not found", "it is a folder or a device, not a file", "the file cannot be
// read (no permission)" or "the file is empty".
std::string WhyUnreadable(const std::string& path);

// What keeps a file's bytes from being read as 8-bit text, "" when nothing
// does: UTF-16 text (a byte-order mark, or a NUL beside each character) or
// other NUL bytes. A reader checks it before quoting the file's text in a
// message, which a NUL would cut short.
std::string WhyNotText(std::string_view bytes);

// Why a write failed, from its errno, in the user's words where the system's
// misleads (a missing folder is "the folder does not exist", not a missing
// file; a full disk says so).
std::string WriteFailureReason(int fault);
// The same reason found by looking, for a writer that gives none (an outside
// library): a folder in the way, a missing folder, a read-only or full disk,
// no permission, a file name longer than the file system takes; "" when
// none of these holds.
std::string WhyUnwritable(const std::string& path);

// Replaces a file's contents: writes a temporary file in the same folder and
// renames it over the old one, so a failed write leaves the old file whole. A
// symbolic link is followed (its target is replaced). With flush set the bytes
// reach the disk before the rename (survives a power cut; costs a disk flush).
// False, with the reason in error, when the new contents could not be put in place.
bool ReplaceFileContents(const std::string& path, std::string_view contents, std::string* error = nullptr,
                         bool flush = true);

// The same replacement with the contents written in pieces, so that a large file
// need not be held whole in memory: produce is called once and hands each piece
// to the sink, which answers false once a write has failed.
using ContentSink = std::function<bool(std::string_view piece)>;
bool ReplaceFileContentsWith(const std::string& path, const std::function<void(const ContentSink&)>& produce,
                             std::string* error = nullptr, bool flush = true);

// Writes in progress are marked in a folder (the program's TEMP folder) so that
// the temporary file of a write that was killed half-way (a large export) is
// found and removed at the next start, wherever it was being written: each
// replacement above leaves there, while it runs, a link ".write-<pid>-..." to
// its temporary file. Unset (tests, the libraries), nothing is marked.
void MarkWritesIn(const std::string& folder);
// Removes the temporary files of the marked writes whose program has ended,
// and their marks; the number of temporary files removed.
int RemoveAbandonedWrites();

// The lines of a text, ended by CR LF, LF or a lone CR; a final line end starts
// no new line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace vn::files
