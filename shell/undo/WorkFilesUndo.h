#pragma once
// The undo of the project's files: every file of the work folder that a
// command makes, changes or removes (the surface models with their reports and
// scripts, the road editor's files in "ROADS.$$$", the section and elevation
// files, the project's settings file), and the files of the surface model in
// use when it lies outside the work folder; which files those are, and which
// changes count as a change of the project, WorkFilePlaces.h says.
//
// The files are looked at (WorkFileLooks.h) when a group opens, at each
// command's start and end: a file that changed since the last look goes to
// the listed group open then, kept as it was and as it is, and its undo and
// redo put it back (a file the command made goes with its undo, one it
// removed comes back). A change made while no listed group is open (by a
// command that changes no data, or between commands: the list of linked
// files) is no command's: no undo takes it back. A surface model made or
// changed so (a model shown for the first time) is made from the survey as
// the newest step in force left it: it goes to that step, whose undo takes
// the survey back, so that no undo leaves a model of a survey it took back;
// one made while a redo waits ends the redo (RedoStillFits). A group holds
// only the files that changed in it.
//
// Memory: what the copies take, the last look's and every group's, stays
// within the bound given (kDefaultBound unless a test gives another): past it
// the oldest groups' copies go, and the undo entries up to the newest of them
// with them (Forgotten). A file larger than the bound, or one the bound cannot
// hold beside the others, is not kept; a command that changes it then leaves
// nothing older to undo (CannotUndo, until the history is reset). On the
// 1,000,000-line survey with its surface model the copies of the project's
// files take about 50 MB packed (205 MB as they are), and each change of the
// model about 37 MB more when it is made again whole; a copy shares the pieces
// its file kept with the copy before it (core/PackedBytes.h), so a change of a
// few records keeps, and packs, only the pieces around them.
#include "UndoRecorder.h"
#include "WorkFileLooks.h"
#include "WorkFilePlaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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

    void StartUndoGroup(std::int32_t id) override { StartUndoGroup(id, true); }
    void StartUndoGroup(std::int32_t id, bool listed) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    void Withdrawn(std::int32_t id) override { listed_.erase(id); }
    bool CannotUndo() override { return cannotUndo_; }
    void SetRecording(bool on) override { recording_ = on; }
    bool ChangedInGroup() override;
    std::int32_t Forgotten() override { return forgotten_; }
    bool RedoStillFits(std::int32_t firstUndone) override;

    // The bytes of file copies held now (the last look's and the groups').
    std::size_t HeldBytes() const;
    // Whether the recorder is told of changes by the kernel (else it looks at every file).
    bool Watched() const { return looks_.Watched(); }

    // The files of the work folder the recorder keeps, by their name relative to it.
    static bool Kept(const std::string& relative) { return WorkFilePlaces::Kept(relative); }

private:
    using Bytes = WorkFileLooks::Bytes;
    struct FileChange {
        Bytes before, after;
    };
    struct Change {
        std::map<std::string, FileChange> files;
        bool counts = false; // a change of the project (WorkFilePlaces::Counts)
    };

    void Settle();
    void Changed(const WorkFileLooks::Change& change);
    // The group a change goes to: the listed group open, else for a file of
    // the surface model in use the newest listed group in force; 0 for none.
    std::int32_t GroupOf(const std::string& path) const;
    // The newest listed group not undone; 0 for none.
    std::int32_t NewestInForce() const;
    void WriteBack(std::int32_t id, bool undo);
    void KeepWithinBound();

    Sources sources_;
    std::function<void(const std::vector<std::string>&)> restored_;
    std::size_t bound_;
    WorkFilePlaces places_;
    WorkFileLooks looks_;
    std::string folderText_, modelText_; // the sources' texts as last read
    std::map<std::int32_t, Change> changes_;
    std::set<std::string> quiet_;            // files changed while not recording (a redo waiting)
    std::int32_t open_ = 0;                  // the listed group open, 0 when none
    std::set<std::int32_t> listed_, undone_; // the listed groups, and those undone
    std::int32_t forgotten_ = 0;
    bool recording_ = true;
    bool cannotUndo_ = false;
    bool held_ = true; // the copies are within the bound (false: a copy taken since they were counted)
};
