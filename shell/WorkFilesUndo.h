#pragma once
// The undo of the project's files: every file of the work folder that a
// command makes, changes or removes (the surface models with their reports and
// scripts, the road editor's files in "ROADS.$$$", the section and elevation
// files, the project's settings file), and the files of the surface model in
// use when it lies outside the work folder. The files a save writes from the
// grids and the drawing (which have undo of their own), the command log, and
// the import's own copies and grid file (only an import, which empties the
// undo list, writes them) are not this recorder's.
//
// The recorder holds each file's bytes as it last saw them. When files changed
// since (the kernel's watch names them, FolderWatch; without one it compares
// every file's size and time), the group open then keeps those files as they
// were and as they are, and its undo and redo put them back: a file the
// command made goes with its undo, one it removed comes back. A group holds
// only the files that changed in it, and one version of a file is held once
// however many groups (and the last look) share it.
//
// What counts as a change of the project (an entry in the undo list): a change
// of a surface model's files (not its report, which each query of the model
// writes afresh) or of a file in a ".$$$" folder. Other files (reports,
// settings, listings) go back and forth with their group but make no entry of
// their own.
//
// Memory: the copies are held packed (core/PackedBytes.h), and what they
// take, the last look's and every group's, stays within the bound given
// (kDefaultBound unless a test gives another): past it the oldest groups'
// copies go, and the undo entries up to the newest of them with them
// (Forgotten). A file larger than the bound, or one the bound cannot hold
// beside the others, is not kept; a command that changes it then leaves
// nothing older to undo (CannotUndo, until the history is reset). On the
// 1,000,000-line survey with its surface model the copies of the project's
// files take about 50 MB packed (205 MB as they are), and each change of the
// model about 37 MB more.
#include "FolderWatch.h"
#include "UndoRecorders.h"
#include "core/PackedBytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WorkFilesUndoRecorder final : public UndoRecorder {
public:
    static constexpr std::size_t kDefaultBound = std::size_t{512} << 20;

    struct Sources {
        std::function<std::string()> workFolder; // the open project's work folder
        std::function<std::string()> modelFile;  // the surface model in use ("" when none)
        bool watch = true; // false: every look lists the files, as where the kernel cannot watch
    };
    // restored: called after an undo or redo wrote files back, with their paths
    // (the windows that show them show them again).
    WorkFilesUndoRecorder(Sources sources, std::function<void(const std::vector<std::string>&)> restored,
                          std::size_t bound = kDefaultBound);

    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return cannotUndo_; }
    void SetRecording(bool on) override { recording_ = on; }
    bool ChangedInGroup() override;
    std::int32_t Forgotten() override { return forgotten_; }
    bool RedoStillFits(std::int32_t firstUndone) override;

    // The bytes of file copies held now (the last look's and the groups').
    std::size_t HeldBytes() const;
    // Whether the recorder is told of changes by the kernel (else it looks at every file).
    bool Watched() const { return watch_.Available() && !blind_; }

    // The files of the work folder the recorder keeps, by their name relative to it.
    static bool Kept(const std::string& relative);

private:
    using Bytes = std::shared_ptr<const vn::PackedBytes>; // null: the file is not there
    struct Seen {
        Bytes bytes;
        std::string stamp; // size, time and inode when last looked at
        bool kept = true;  // false: too large for the bound, its bytes not held
    };
    struct FileChange {
        Bytes before, after;
    };
    struct Change {
        std::map<std::string, FileChange> files;
        bool counts = false; // a change of the project (see above)
    };

    void settle();
    void followModel(const std::string& model);
    void lookAtWhatChanged();
    void rebase(const std::string& folder);
    void watchFolders(const std::filesystem::path& folder);
    // A file as a look found it: not there (no stamp), as seen, too large to
    // hold, or its new bytes.
    struct Look {
        std::string stamp;
        bool same = false, unkept = false;
        Bytes bytes;
    };
    void lookAtEverything();
    void lookAt(const std::vector<std::string>& paths);
    Look read(const std::string& path) const;
    void take(const std::string& path, Look look);
    void note(const std::string& path, Bytes now, std::string stamp);
    void writeBack(std::int32_t id, bool undo);
    void keepWithinBound();
    bool tracked(const std::string& path) const;
    bool counts(const std::string& path) const;
    std::vector<std::string> trackedFiles() const;

    Sources sources_;
    std::function<void(const std::vector<std::string>&)> restored_;
    std::size_t bound_;
    FolderWatch watch_;
    bool blind_ = false;                 // a watch could not be set: every look lists the files
    std::string folderText_, modelText_; // the sources' texts as last read
    std::string folder_;                 // the work folder the files were last seen in
    std::string modelFolder_;            // the model's folder when outside the work folder ("" else)
    std::string modelStem_;              // its name without the extension, upper case
    std::map<std::string, Seen> seen_;
    std::map<std::int32_t, Change> changes_;
    std::set<std::string> quiet_; // files changed while not recording (a redo waiting)
    std::int32_t open_ = 0;
    std::int32_t forgotten_ = 0;
    bool recording_ = true;
    bool cannotUndo_ = false;
    bool held_ = true; // the copies are within the bound (false: a copy taken since they were counted)
};
