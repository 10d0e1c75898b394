#include "WorkFilesUndo.h"

#include "core/QivFiles.h"
#include "platform/profile/FileContents.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

std::string Normal(const std::string& folder) {
    if (folder.empty()) return folder;
    std::string normal = fs::path(Qivutils::NativePath(folder)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

} // namespace

WorkFilesUndoRecorder::WorkFilesUndoRecorder(Sources sources,
                                             std::function<void(const std::vector<std::string>&)> restored,
                                             std::size_t bound)
    : sources_(std::move(sources)), restored_(std::move(restored)), bound_(bound),
      looks_(places_, sources_.watch, bound) {}

// What changed since the last look goes to the listed group open then; another work
// folder (a project opened) or model is only looked at.
void WorkFilesUndoRecorder::Settle() {
    // The sources' texts are read at every look (each command's start and end):
    // they are taken apart only when they changed.
    std::string folderText = sources_.workFolder ? sources_.workFolder() : std::string();
    if (folderText != folderText_) {
        folderText_ = std::move(folderText);
        const std::string folder = Normal(folderText_);
        if (folder != places_.Folder()) {
            changes_.clear();
            quiet_.clear();
            places_.SetFolder(folder);
            looks_.Rebase();
        }
        modelText_ = "\n"; // the model's folder is judged against this folder again
    }
    if (places_.Folder().empty()) return;
    std::string modelText = sources_.modelFile ? sources_.modelFile() : std::string();
    if (modelText != modelText_) {
        modelText_ = std::move(modelText);
        // The model in use: its files are the project's wherever it lies. A
        // model elsewhere that comes into view is taken as it is; one in the
        // work folder was looked at all along (one made where there was none
        // is a change of the command that made it).
        if (places_.FollowModel(Normal(modelText_)) && !places_.ModelFolder().empty()) looks_.SeeUnseen();
    }
    looks_.Look([this](const WorkFileLooks::Change& change) { Changed(change); });
    KeepWithinBound();
}

// A file changed: to the group open while recording; while not (a redo
// waits) it is noted, as a redo would write over it. A surface model made
// then ends the redo (RedoStillFits): made from the survey the newest step in
// force left, it goes to that step, whose undo takes it back with the survey.
void WorkFilesUndoRecorder::Changed(const WorkFileLooks::Change& change) {
    held_ = false;
    std::int32_t id = 0;
    if (recording_) {
        id = GroupOf(change.path);
    } else {
        quiet_.insert(change.path);
        if (places_.IsModelInUse(change.path)) id = NewestInForce();
    }
    if (id == 0) return;
    if (!change.held) {
        cannotUndo_ = true; // what the file was, or is, is not held: nothing before this can be undone
        return;
    }
    Change& group = changes_[id];
    auto [file, added] = group.files.try_emplace(change.path);
    if (added) file->second.before = change.before;
    file->second.after = change.now;
    group.counts = group.counts || places_.Counts(change.path);
}

std::int32_t WorkFilesUndoRecorder::GroupOf(const std::string& path) const {
    if (open_ != 0) return open_;
    return places_.IsModelInUse(path) ? NewestInForce() : 0;
}

std::int32_t WorkFilesUndoRecorder::NewestInForce() const {
    for (auto id = listed_.rbegin(); id != listed_.rend(); ++id)
        if (!undone_.count(*id)) return *id;
    return 0;
}

// A piece shared by several copies (the parts of a file a change left as they
// were) is counted once.
std::size_t WorkFilesUndoRecorder::HeldBytes() const {
    std::unordered_set<const vn::PackedBytes::Piece*> held;
    looks_.CollectHeld(held);
    for (const auto& [id, change] : changes_)
        for (const auto& [path, file] : change.files)
            for (const Bytes* bytes : {&file.before, &file.after})
                if (*bytes)
                    for (const auto& piece : (*bytes)->Pieces()) held.insert(piece.get());
    std::size_t total = 0;
    for (const vn::PackedBytes::Piece* piece : held) total += piece->Held();
    return total;
}

// The oldest groups' copies go first; then the largest files' own.
void WorkFilesUndoRecorder::KeepWithinBound() {
    if (held_) return; // nothing taken since the last count
    held_ = true;
    std::size_t held = HeldBytes();
    while (held > bound_ && !changes_.empty()) {
        forgotten_ = std::max(forgotten_, changes_.begin()->first);
        changes_.erase(changes_.begin());
        held = HeldBytes();
    }
    while (held > bound_ && looks_.DropLargestCopy()) held = HeldBytes();
}

void WorkFilesUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    Settle();
    open_ = listed ? id : 0;
    if (listed) listed_.insert(id);
    recording_ = true;
}

void WorkFilesUndoRecorder::WriteBack(std::int32_t id, bool undo) {
    Settle();
    const auto change = changes_.find(id);
    if (change == changes_.end()) return;
    std::vector<std::string> written;
    for (const auto& [path, file] : change->second.files) {
        const Bytes& bytes = undo ? file.before : file.after;
        std::error_code ec;
        if (!bytes) {
            fs::remove(path, ec);
        } else {
            fs::create_directories(fs::path(path).parent_path(), ec);
            vn::files::ReplaceFileContents(path, bytes->Unpacked(), nullptr, false);
        }
        looks_.Wrote(path, bytes);
        written.push_back(path);
    }
    looks_.TakeOwnNews();
    quiet_.clear();
    if (restored_) restored_(written);
}

void WorkFilesUndoRecorder::Undo(std::int32_t id) {
    WriteBack(id, true);
    undone_.insert(id);
}

void WorkFilesUndoRecorder::Redo(std::int32_t id) {
    WriteBack(id, false);
    undone_.erase(id);
}

void WorkFilesUndoRecorder::ResetUndo() {
    Settle();
    changes_.clear();
    quiet_.clear();
    listed_.clear();
    undone_.clear();
    open_ = 0;
    forgotten_ = 0;
    cannotUndo_ = false;
}

bool WorkFilesUndoRecorder::ChangedInGroup() {
    Settle();
    const auto change = changes_.find(open_);
    return change != changes_.end() && change->second.counts;
}

// A file that changed while the redo waited, unrecorded, would be written over
// by the redo: what the redo gives back is no longer what its command gave. A
// surface model made or changed then was made from the survey the redo would
// change: kept, it would be a model of another survey. A surface model's
// report is no such change: each query of the model writes it afresh, and the
// redo gives back the one its command left.
bool WorkFilesUndoRecorder::RedoStillFits(std::int32_t firstUndone) {
    Settle();
    for (const std::string& path : quiet_)
        if (places_.IsModelInUse(path)) return false;
    for (auto change = changes_.lower_bound(firstUndone); change != changes_.end(); ++change)
        for (const auto& [path, file] : change->second.files)
            if (quiet_.count(path) && !WorkFilePlaces::IsReport(path)) return false;
    return true;
}
