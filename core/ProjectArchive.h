#pragma once
// The project archive (".VN5"): a zip archive of the project's work folder.
//
// Members are written with "/" and read with "/" or "\". What a work folder
// packs to: the files that belong to the project (core/ProjectFileNames.h:
// every file directly in it and every file anywhere below a ".$$$" folder of
// it, backups left out), each under its path relative to the folder; nothing
// of any other sub-folder. Deflate at level 9, on all cores (or, for the rescue
// archive, the quickest packing); the members are written in the walk's order
// (names compared without regard to case), so the same folder always packs to
// the same bytes.
//
// A save never leaves the user without the old archive: the new one is packed
// into a temporary file beside it and renamed over it only when packing
// succeeded. A restore unpacks into a fresh folder first and replaces the work
// folder's files only when every member came out whole. A member whose path
// would leave the target folder ("..", an absolute path, a drive letter) makes
// the whole archive refused before anything is written.
#include <string>

class OrlithGrid; // the survey grid control, whose archive facility read the previous version's archives

namespace VN5 {

// Packs the folder into the archive (error 1428). Callers pass an empty inner
// path; a non-empty one adds the files of folder/innerPath that belong to the
// project to the existing archive, under their paths relative to the folder. An empty selection
// gives an archive of length 0, which restores to nothing.
void ArchiveFolder(const std::string& archive, const std::string& folder, const std::string& innerPath = {});
// The same with the number of threads that deflate a new archive (0: the thread
// setting, core/WorkThreads.h). The archive's bytes do not depend on it.
void ArchiveFolder(const std::string& archive, const std::string& folder, const std::string& innerPath,
                   unsigned threads);

// How a new archive is deflated. Smallest: level 9, the project archive the user
// keeps. Quickest: level 1, members up to 256 MB deflated whole, for the
// rescue archive the autosave writes between commands: about a twentieth of
// the processor time of the smallest, and about a tenth larger.
enum class Packing { Smallest, Quickest };
// Packs the folder into a new archive (error 1428), as ArchiveFolder does.
void ArchiveFolder(const std::string& archive, const std::string& folder, Packing packing,
                   unsigned threads = 0);

// Removes the hidden temporary files that saves of this archive left beside it
// when their program was killed mid-way (".<archive name>.<pid>-<random>.tmp"
// of a process that has ended); a save still running keeps its own. Opening a
// project calls it; every save does too. Errors are ignored.
void RemoveLeftoverSaves(const std::string& archive);
// The same for the saves of every archive in a folder: for the program's own
// TEMP folder, where the rescue and undo archives are saved (never a user's
// folder, where a file of that pattern may be another program's).
void RemoveLeftoverSavesIn(const std::string& folder);

// Replaces the files directly in the folder by the archive's members (error
// 1430). An archive of length 0 leaves the folder untouched; sub-folders stay,
// and members stored under a sub-folder are written into it.
void RestoreFolder(const std::string& archive, const std::string& folder);

// Takes the members that match the name (a file pattern) out of the archive into
// workFolder/<archive title>/ and returns the path of the named member, or empty
// text when no such non-empty file came out (error 1431). With rename the file is
// renamed to <archive title>.<member's extension> in that folder.
std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename,
                              const std::string& workFolder);
// The same into the program's work folder.
std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename);

// Unpacks an archive of the previous version (error 1432 when the archive cannot
// be copied). Those archives are in the old grid control's own format, which
// this version cannot read: the archive is copied into the folder, nothing is
// unpacked, the folder's own files are kept, and the user is told that the
// archive could not be processed.
void QivRestoreFolder(const std::string& archive, OrlithGrid* gridControl, const std::string& folder);

} // namespace VN5
