#pragma once
// File, folder and path helpers of the main program and the importer.
//
// Paths may use "\" or "/" as the folder separator; paths the program makes use
// "/". A drive letter ("C:") at the start of a path is dropped when the path is
// used on disk. A read that does not find a file under its exact name finds it
// under another case of the name in its folder (ResolveFileName).
//
// The helpers that touch the file system swallow their faults and answer with a
// value (-1, 0 or an empty text); only OpenFile (when asked) and ShellAndWait
// show a message, through the message routine.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/FileContents.h"

namespace Qivutils {

// Open modes of OpenFile.
enum OpenMode : int {
    InputNotEmpty = 2, // sequential input; an empty file does not open (no message)
    Input = 3,         // sequential input
    Append = 4,        // sequential append, created when missing
    Output = 8,        // sequential output, created or emptied
    Random = 16,       // read and write, created when missing
    Binary = 32,       // read and write, created when missing
    BinaryWrite = 33,  // write only, created when missing, not emptied
    BinaryRead = 64,   // read only
    Random2 = 128,     // as Random
};

// Opens a file and returns its handle in the program's file table, or -1. With
// show set, a failure (or an unknown mode) shows "Error Opening <path>" and the
// system's reason. The caller closes what it opened.
int OpenFile(const std::string& path, int mode, bool show);
void CloseFile(int handle);
// The stream of an open handle (nullptr for a handle that is not open).
std::FILE* StreamOf(int handle);
// Writes bytes as they are; WriteLine adds CR LF. False on a write error.
bool WriteText(int handle, std::string_view text);
bool WriteLine(int handle, std::string_view text);
// True when the handle's position is at the end of its file (or it is not open).
bool EndOfFile(int handle);

// Reads the next line of an open file: the text up to the first CR LF, LF or
// lone CR, without it; the position moves past the terminator. At the end of the
// file the line is the rest. False (and an empty line) when nothing is left.
bool ReadTextLine(int handle, std::string& line);

// Length in bytes; -1 when the file is missing or cannot be read.
std::int64_t GetFileLen(const std::string& path);
// A file "exists" for the copy, rename and unique-name helpers when it holds bytes.
bool FileHasData(const std::string& path);

// A path, or a pattern with "*" and "?" in its file name (any case): deletes the
// file or every matching file of the folder. Errors are ignored.
void DeleteFiles(const std::string& pattern);
// Source with "*": every matching file into the target's folder under its own
// name; otherwise the source (when it holds bytes) over the target. 1 when
// something was copied, 0 otherwise or on any error, with the reason in error.
// Each copy is written beside its target and renamed over it only when whole:
// a failed copy leaves the target as it was.
int CopyFiles(const std::string& source, const std::string& target, std::string* error = nullptr);
// Copies a file into a folder under its own name when that name is free or
// holds the same bytes, otherwise under the first free "title (2).ext",
// "title (3).ext", ...; so a file of the same name from elsewhere never
// replaces one already there. The path copied to, or "" with the reason in
// error.
std::string CopyIntoFolder(const std::string& source, const std::string& folder,
                           std::string* error = nullptr);
// When the old file holds bytes: removes the new path, renames; 1. Otherwise 0.
int RenameFile(const std::string& oldPath, const std::string& newPath);
void MakeFolder(const std::string& path);   // errors ignored
void RemoveFolder(const std::string& path); // removes an empty folder; errors ignored
// Entries matching a pattern: with attribute 16 sub-folders only, else files.
int CountFiles(const std::string& pattern, int attribute);
// The path when neither it nor its ".BAK" twin exists, else the first
// name(i).ext, i = 1, 2, ..., for which neither exists.
std::string GetUniqueFileName(const std::string& path);

// The one rule for a command's path argument: blanks around it dropped, and
// one pair of double quotes around the whole taken off, so "a b/c d.dgn"
// quoted and a b/c d.dgn bare name the same file. The name comes back as the
// file system holds it, in UTF-8: a script's UTF-8 as it is, a character typed
// in the program's Windows-1252 converted ("S\xFCd" becomes "S\xC3\xBCd").
std::string PathArgument(std::string_view argument);
// The words of a command's argument, split at blanks outside double quotes, so
// that a quoted path stays one word (file="a b/c d.grd"); the quotes stay in the
// word for PathArgument to take off.
std::vector<std::string> ArgumentWords(std::string_view argument);

// Path splitters ("\" and "/" both separate folders).
std::string GetFileName(std::string_view path);  // after the last separator
std::string GetFolder(std::string_view path);    // before the last separator; empty when none
std::string GetPath(std::string_view path);      // as GetFolder
std::string GetExtension(std::string_view path); // after the last "." of the whole path
std::string GetFileTitle(std::string_view path); // file name without its extension

// True when a path starts with a drive letter, a colon and a separator ("C:\").
bool StartsWithDrive(std::string_view path);

// The path as used on disk: "\" becomes "/", a leading drive letter is dropped.
std::string NativePath(std::string_view path);
// The path of an existing file whose name differs from the given one only in
// case, in the same folder; the native path itself when it exists or no such
// file does.
std::string ResolveFileName(std::string_view path);

// The one way a file is written for the user: a temporary file in the same
// folder, flushed and renamed over the old one only when whole. On failure the
// old file stays and the error names the file and the reason ("Cannot write
// <path>: the disk is full (No space left on device)"). Writers that make their
// file through a library (pictures, PDF, DGN) produce the bytes in memory and
// hand them over here.
using vn::files::ReplaceFileContents;

// Error number of a write the user's disk refused (the run-time "Path/File
// access error").
inline constexpr long kWriteRefused = 75;
// ReplaceFileContents for a command: a failure refuses the command
// (vn::CommandRefused: exit 1 headless, no program-error box) with the file and
// the reason as its message.
void WriteUserFile(const std::string& path, std::string_view contents);
// Refuses the command for a write that failed: the message routine shows the
// reason and vn::CommandRefused carries it.
[[noreturn]] void RefuseWrite(const std::string& reason);

// The program's scratch folder: private to the user, made once per run with an
// unpredictable name under the system's temporary folder; no trailing "/".
// Empty when no such folder can be made. It goes, with what it holds, when the
// program ends; one left by a program that was killed goes when the next run
// makes its own (ScratchFolder).
std::string FindTempFolder();

// A scratch folder "varnel-<process id>-XXXXXX" made under parent, private to
// the user, and removed with everything in it when the object goes (never by
// a forked child that ends: the folder is its parent's). Making one first
// removes the scratch folders under parent whose program has ended and that
// belong to this user; any other folder or file there stays, an older run's
// folder named without a process id too.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    long owner_ = 0;
};

// Result of ShellOpen when the opener started (callers test for a value above 32).
inline constexpr int kShellOpenStarted = 33;
// Opens a document with the desktop's program for it ("xdg-open <path>"); the
// path is passed as an argument, never through a shell. kShellOpenStarted, or 2
// when the opener cannot be started.
int ShellOpen(const std::string& path);

// Starts a program (program and arguments as a list, never through a shell) and
// waits until it ends. When it cannot be started, shows "Application Missing:"
// with the command through the message routine; false then. The window style
// and extra-wait flag of the old interface have no meaning here.
bool ShellAndWait(const std::vector<std::string>& command, int windowStyle = 1, bool extraWait = false);

// Starts a program without waiting (no shell); false when it cannot be started.
bool StartProgram(const std::vector<std::string>& command);

// A process of that id runs (as any user).
bool ProcessRunning(long pid);

} // namespace Qivutils
