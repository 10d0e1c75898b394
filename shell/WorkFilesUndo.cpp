#include "WorkFilesUndo.h"

#include "CommandLog.h"
#include "core/QivFiles.h"
#include "core/WorkThreads.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsReport(const std::string& path) {
    return Upper(fs::path(path).extension().string()) == ".RPT";
}

// A sub-folder packed with the project: its name ends in ".$$$".
bool IsPackedFolder(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".$$$") == 0;
}

// The import's own: its copies of the files it read ("RawData.$$$") and the
// grid file it fills ("rawgrid.grd"). Only an import writes them, and an import
// empties the undo list; on a large survey they are the largest files there.
bool ImportsOwn(const std::string& relative) {
    const std::string upper = Upper(relative);
    return upper == "RAWGRID.GRD" || upper.rfind("RAWDATA.$$$/", 0) == 0;
}

// The files a save writes from the grids and the drawing (and its temporary
// copies), and the command log: their undo is the grids', the drawing's or none.
bool SavedApart(const std::string& name) {
    static const char* const kApart[] = {"DRAWING.VDF", "RAW.GRD",     "FEAT.GRD",
                                         "DEPENDS.GRD", "RAWTEMP.GRD", "DRAWINGTEMP.VDF"};
    const std::string upper = Upper(name);
    return upper == Upper(VN5::kCommandLogName) ||
           std::any_of(std::begin(kApart), std::end(kApart),
                       [&](const char* apart) { return upper == apart; });
}

std::string Normal(const std::string& folder) {
    if (folder.empty()) return folder;
    std::string normal = fs::path(Qivutils::NativePath(folder)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// Size, time and inode: what tells a file written since it was last read.
std::string StampOf(const fs::path& path, std::error_code& ec) {
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return {};
    const auto size = fs::file_size(path, ec);
    const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    if (ec) return {};
    return std::to_string(size) + ":" + std::to_string(time);
}

bool Same(const std::shared_ptr<const vn::PackedBytes>& a, const std::shared_ptr<const vn::PackedBytes>& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->SameAs(*b);
}

} // namespace

WorkFilesUndoRecorder::WorkFilesUndoRecorder(Sources sources,
                                             std::function<void(const std::vector<std::string>&)> restored,
                                             std::size_t bound)
    : sources_(std::move(sources)), restored_(std::move(restored)), bound_(bound), blind_(!sources_.watch) {}

bool WorkFilesUndoRecorder::Kept(const std::string& relative) {
    const fs::path path(relative);
    const std::string name = path.filename().string();
    if (Upper(name).find("~BAK") != std::string::npos || ImportsOwn(path.generic_string())) return false;
    const fs::path parent = path.parent_path();
    if (parent.empty()) return !SavedApart(name);
    return IsPackedFolder(parent.begin()->string());
}

bool WorkFilesUndoRecorder::tracked(const std::string& path) const {
    if (!folder_.empty() && path.size() > folder_.size() + 1 &&
        path.compare(0, folder_.size(), folder_) == 0 && path[folder_.size()] == '/')
        return Kept(path.substr(folder_.size() + 1));
    if (modelFolder_.empty()) return false;
    const fs::path file(path);
    const std::string name = Upper(file.filename().string());
    return file.parent_path().string() == modelFolder_ &&
           name.compare(0, modelStem_.size() + 1, modelStem_ + ".") == 0 &&
           name.find('.', modelStem_.size() + 1) == std::string::npos;
}

// A surface model's files (the work folder's "SURFACE..." ones and those of
// the model in use), its report aside, and the files of a ".$$$" folder.
bool WorkFilesUndoRecorder::counts(const std::string& path) const {
    if (IsReport(path)) return false;
    const fs::path file(path);
    const std::string name = Upper(file.filename().string());
    if (!modelStem_.empty() && name.compare(0, modelStem_.size() + 1, modelStem_ + ".") == 0) return true;
    if (file.parent_path().string() != folder_) return true; // in a ".$$$" folder, or the model's own
    return name.compare(0, 7, "SURFACE") == 0;
}

std::vector<std::string> WorkFilesUndoRecorder::trackedFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    auto take = [&](const fs::path& file) {
        if (tracked(file.string())) files.push_back(file.string());
    };
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            take(it->path());
        } else if (it->is_directory(ec) && IsPackedFolder(it->path().filename().string())) {
            std::error_code inner;
            for (fs::recursive_directory_iterator sub(it->path(), inner), subEnd; !inner && sub != subEnd;
                 sub.increment(inner))
                if (sub->is_regular_file(inner)) take(sub->path());
        }
    }
    if (!modelFolder_.empty())
        for (fs::directory_iterator it(modelFolder_, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) take(it->path());
    return files;
}

// ---- looking ----

// The work folder and its ".$$$" folders are watched, and every file kept is
// read as it is now: nothing of another folder is a change of this one.
void WorkFilesUndoRecorder::rebase(const std::string& folder) {
    watch_.Clear();
    seen_.clear();
    changes_.clear();
    quiet_.clear();
    folder_ = folder;
    modelFolder_.clear();
    modelStem_.clear();
    blind_ = !sources_.watch;
    if (folder_.empty()) return;
    watchFolders(folder_);
    const bool wasRecording = recording_;
    recording_ = false;
    lookAtEverything();
    recording_ = wasRecording;
    quiet_.clear();
}

void WorkFilesUndoRecorder::watchFolders(const fs::path& folder) {
    if (blind_ || !watch_.Watch(folder.string())) blind_ = true;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const bool packed = folder.string() != folder_ || IsPackedFolder(it->path().filename().string());
        if (packed && it->is_directory(ec)) watchFolders(it->path());
    }
}

// Without the watch a file's size and time tell a change, but the time moves
// in steps of a few milliseconds: a small file is compared byte for byte.
void WorkFilesUndoRecorder::lookAtEverything() {
    constexpr std::size_t kCompared = 64 * 1024;
    std::unordered_set<std::string> now;
    std::vector<std::string> looked;
    for (const std::string& file : trackedFiles()) {
        now.insert(file);
        std::error_code ec;
        const auto kept = seen_.find(file);
        if (kept == seen_.end() || kept->second.stamp != StampOf(file, ec) ||
            (kept->second.bytes && kept->second.bytes->Size() <= kCompared))
            looked.push_back(file);
    }
    for (const auto& [path, seen] : seen_)
        if (!now.count(path)) looked.push_back(path);
    lookAt(looked);
}

// What a file is now, read (and packed when it differs from what was seen) on
// any thread: it reads what was seen and changes nothing.
WorkFilesUndoRecorder::Look WorkFilesUndoRecorder::read(const std::string& path) const {
    Look look;
    std::error_code ec;
    look.stamp = StampOf(path, ec);
    if (look.stamp.empty()) return look; // not there
    const auto seen = seen_.find(path);
    if (seen != seen_.end() && !seen->second.kept && seen->second.stamp == look.stamp) {
        look.same = true;
        return look;
    }
    // A file larger than the bound is not held: a change of it is only seen.
    if (fs::file_size(path, ec) > bound_) {
        look.unkept = true;
        return look;
    }
    std::optional<std::string> bytes = vn::files::ReadWholeFile(path);
    if (!bytes) {
        look.stamp.clear();
        return look;
    }
    // Written again as it was (a report rewritten the same): nothing to pack.
    const std::uint64_t hash = vn::PackedBytes::HashOf(*bytes);
    if (seen != seen_.end() && seen->second.bytes && seen->second.bytes->SameAs(*bytes, hash)) {
        look.same = true;
        return look;
    }
    look.bytes = std::make_shared<const vn::PackedBytes>(*bytes, hash);
    return look;
}

// The files are read and packed side by side (a large project's files take
// seconds to pack on one core), then taken in order.
// Most commands change no file: their looks find nothing and ask for no threads.
void WorkFilesUndoRecorder::lookAt(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    std::vector<Look> looks(paths.size());
    vn::ShareOut(paths.size(), paths.size() > 1 ? vn::WorkThreads() : 1,
                 [&](std::size_t k) { looks[k] = read(paths[k]); });
    for (std::size_t k = 0; k < paths.size(); ++k) take(paths[k], std::move(looks[k]));
}

void WorkFilesUndoRecorder::take(const std::string& path, Look look) {
    if (look.stamp.empty()) return note(path, nullptr, {});
    const auto seen = seen_.find(path);
    if (look.same) {
        if (seen != seen_.end()) seen->second.stamp = std::move(look.stamp);
        return;
    }
    if (look.unkept) {
        if (recording_ && open_ > 0) cannotUndo_ = true;
        seen_[path] = Seen{nullptr, std::move(look.stamp), false};
        return;
    }
    note(path, std::move(look.bytes), std::move(look.stamp));
}

// A file as it is now: a change from what was last seen goes to the group open.
void WorkFilesUndoRecorder::note(const std::string& path, Bytes now, std::string stamp) {
    const auto seen = seen_.find(path);
    Bytes before = seen == seen_.end() ? nullptr : seen->second.bytes;
    const bool wasKept = seen == seen_.end() || seen->second.kept;
    if (wasKept && Same(before, now)) {
        if (seen != seen_.end()) seen->second.stamp = std::move(stamp);
        return;
    }
    if (recording_ && open_ > 0) {
        if (!wasKept) {
            cannotUndo_ = true; // what the file was is not held: nothing before this can be undone
        } else {
            Change& change = changes_[open_];
            auto [file, added] = change.files.try_emplace(path);
            if (added) file->second.before = before;
            file->second.after = now;
            change.counts = change.counts || counts(path);
        }
    } else if (!recording_) {
        quiet_.insert(path);
    }
    held_ = false;
    if (now)
        seen_[path] = Seen{std::move(now), std::move(stamp), true};
    else
        seen_.erase(path);
}

// What changed since the last look goes to the group open then; another work
// folder (a project opened) is only looked at.
void WorkFilesUndoRecorder::settle() {
    // The sources' texts are read at every look (each command's start and end):
    // they are taken apart only when they changed.
    std::string folderText = sources_.workFolder ? sources_.workFolder() : std::string();
    if (folderText != folderText_) {
        folderText_ = std::move(folderText);
        const std::string folder = Normal(folderText_);
        if (folder != folder_) rebase(folder);
        modelText_ = "\n"; // the model's folder is judged against this folder again
    }
    if (folder_.empty()) return;
    std::string modelText = sources_.modelFile ? sources_.modelFile() : std::string();
    if (modelText != modelText_) {
        modelText_ = std::move(modelText);
        followModel(Normal(modelText_));
    }
    lookAtWhatChanged();
    keepWithinBound();
}

// The model in use: its files are the project's wherever it lies. A model
// elsewhere that comes into view is taken as it is: no change of anything's.
void WorkFilesUndoRecorder::followModel(const std::string& model) {
    const fs::path modelPath(model);
    const std::string stem = model.empty() ? std::string() : Upper(modelPath.stem().string());
    const std::string modelFolder = model.empty() || modelPath.parent_path().string() == folder_
                                        ? std::string()
                                        : modelPath.parent_path().string();
    if (stem != modelStem_ || modelFolder != modelFolder_) {
        modelStem_ = stem;
        modelFolder_ = modelFolder;
        const bool wasRecording = recording_;
        recording_ = false;
        std::vector<std::string> unseen;
        for (const std::string& file : trackedFiles())
            if (!seen_.count(file)) unseen.push_back(file);
        lookAt(unseen);
        recording_ = wasRecording;
    }
}

void WorkFilesUndoRecorder::lookAtWhatChanged() {
    // The work folder removed and made again (a project closed), or a model
    // folder not watched yet (made since, or not there), is watched once it
    // can be; until then every look lists the files.
    bool lookEverywhere = !Watched();
    if (sources_.watch && watch_.Available() && !watch_.Watching(folder_)) {
        watch_.Take();
        blind_ = false;
        watchFolders(folder_);
        lookEverywhere = true;
    }
    if (!lookEverywhere && !modelFolder_.empty() && !watch_.Watching(modelFolder_)) {
        watch_.Watch(modelFolder_);
        lookEverywhere = true; // what it holds before its watch
    }
    if (lookEverywhere) {
        watch_.Take();
        lookAtEverything();
    } else {
        FolderWatch::Changes changes = watch_.Take();
        for (const std::string& made : changes.folders)
            if (tracked(made + "/x")) {
                watchFolders(made);
                changes.lost = true; // its files were made before its watch
            }
        if (changes.lost) {
            lookAtEverything();
        } else {
            std::vector<std::string> changed;
            for (const std::string& path : changes.paths)
                if (tracked(path) || seen_.count(path)) changed.push_back(path);
            lookAt(changed);
        }
    }
}

// ---- the bound ----

std::size_t WorkFilesUndoRecorder::HeldBytes() const {
    std::unordered_set<const vn::PackedBytes*> held;
    auto hold = [&held](const Bytes& bytes) {
        if (bytes) held.insert(bytes.get());
    };
    for (const auto& [path, seen] : seen_) hold(seen.bytes);
    for (const auto& [id, change] : changes_)
        for (const auto& [path, file] : change.files) hold(file.before), hold(file.after);
    std::size_t total = 0;
    for (const vn::PackedBytes* bytes : held) total += bytes->Held();
    return total;
}

// The oldest groups' copies go first; then the largest files' own.
void WorkFilesUndoRecorder::keepWithinBound() {
    if (held_) return; // nothing taken since the last count
    held_ = true;
    std::size_t held = HeldBytes();
    while (held > bound_ && !changes_.empty()) {
        forgotten_ = std::max(forgotten_, changes_.begin()->first);
        changes_.erase(changes_.begin());
        held = HeldBytes();
    }
    while (held > bound_) {
        auto largest = std::max_element(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) {
            return (a.second.bytes ? a.second.bytes->Held() : 0) <
                   (b.second.bytes ? b.second.bytes->Held() : 0);
        });
        if (largest == seen_.end() || !largest->second.bytes) break;
        held -= largest->second.bytes->Held();
        largest->second.bytes.reset();
        largest->second.kept = false;
    }
}

// ---- the recorder ----

void WorkFilesUndoRecorder::StartUndoGroup(std::int32_t id) {
    settle();
    open_ = id;
    recording_ = true;
}

void WorkFilesUndoRecorder::writeBack(std::int32_t id, bool undo) {
    settle();
    const auto change = changes_.find(id);
    if (change == changes_.end()) return;
    std::vector<std::string> written;
    for (const auto& [path, file] : change->second.files) {
        const Bytes& bytes = undo ? file.before : file.after;
        std::error_code ec;
        if (!bytes) {
            fs::remove(path, ec);
            seen_.erase(path);
        } else {
            fs::create_directories(fs::path(path).parent_path(), ec);
            vn::files::ReplaceFileContents(path, bytes->Unpacked(), nullptr, false);
            seen_[path] = Seen{bytes, StampOf(path, ec), true};
        }
        written.push_back(path);
    }
    // The watch's news of these writes is the recorder's own.
    FolderWatch::Changes own = watch_.Take();
    for (const std::string& made : own.folders)
        if (tracked(made + "/x")) watchFolders(made);
    quiet_.clear();
    if (restored_) restored_(written);
}

void WorkFilesUndoRecorder::Undo(std::int32_t id) {
    writeBack(id, true);
}

void WorkFilesUndoRecorder::Redo(std::int32_t id) {
    writeBack(id, false);
}

void WorkFilesUndoRecorder::ResetUndo() {
    settle();
    changes_.clear();
    quiet_.clear();
    open_ = 0;
    forgotten_ = 0;
    cannotUndo_ = false;
}

bool WorkFilesUndoRecorder::ChangedInGroup() {
    settle();
    const auto change = changes_.find(open_);
    return change != changes_.end() && change->second.counts;
}

// A file that changed while the redo waited, unrecorded, would be written over
// by the redo: what the redo gives back is no longer what its command gave. A
// surface model's report is no such change: each query of the model writes it
// afresh, and the redo gives back the one its command left.
bool WorkFilesUndoRecorder::RedoStillFits(std::int32_t firstUndone) {
    settle();
    for (auto change = changes_.lower_bound(firstUndone); change != changes_.end(); ++change)
        for (const auto& [path, file] : change->second.files)
            if (quiet_.count(path) && !IsReport(path)) return false;
    return true;
}
