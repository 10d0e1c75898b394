#include "WorkFileLooks.h"

#include "WorkFilePlaces.h"
#include "core/ProjectFileNames.h"
#include "core/WorkThreads.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Size, time and inode: what tells a file written since it was last read.
std::string StampOf(const fs::path& path, std::error_code& ec) {
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return {};
    const auto size = fs::file_size(path, ec);
    const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    if (ec) return {};
    return std::to_string(size) + ":" + std::to_string(time);
}

// A file's bytes; nothing for what is no regular file (a folder, or a pipe,
// whose read would hold up the look).
std::optional<std::string> ReadBytes(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return vn::files::ReadWholeFile(path);
}

bool Same(const WorkFileLooks::Bytes& a, const WorkFileLooks::Bytes& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->SameAs(*b);
}

} // namespace

WorkFileLooks::WorkFileLooks(const WorkFilePlaces& places, bool watch, std::size_t bound)
    : places_(places), watchWanted_(watch), bound_(bound), blind_(!watch) {}

void WorkFileLooks::Rebase() {
    watch_.Clear();
    seen_.clear();
    blind_ = !watchWanted_;
    if (places_.Folder().empty()) return;
    WatchFolders(places_.Folder());
    LookAtEverything({});
}

void WorkFileLooks::WatchFolders(const fs::path& folder) {
    if (blind_ || !watch_.Watch(folder.string())) blind_ = true;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const bool packed = folder.string() != places_.Folder() ||
                            vn::project::IsPackedFolder(it->path().filename().string());
        if (packed && it->is_directory(ec)) WatchFolders(it->path());
    }
}

void WorkFileLooks::SeeUnseen() {
    std::vector<std::string> unseen;
    for (const std::string& file : places_.TrackedFiles())
        if (!seen_.count(file)) unseen.push_back(file);
    LookAt(unseen, {});
}

void WorkFileLooks::Look(const Told& told) {
    const std::string& folder = places_.Folder();
    // The work folder removed and made again (a project closed), or a model
    // folder not watched yet (made since, or not there), is watched once it
    // can be; until then every look lists the files.
    bool lookEverywhere = !Watched();
    if (watchWanted_ && watch_.Available() && !watch_.Watching(folder)) {
        watch_.Take();
        blind_ = false;
        WatchFolders(folder);
        lookEverywhere = true;
    }
    const std::string& modelFolder = places_.ModelFolder();
    if (!lookEverywhere && !modelFolder.empty() && !watch_.Watching(modelFolder)) {
        watch_.Watch(modelFolder);
        lookEverywhere = true; // what it holds before its watch
    }
    if (lookEverywhere) {
        watch_.Take();
        return LookAtEverything(told);
    }
    FolderWatch::Changes changes = watch_.Take();
    for (const std::string& made : changes.folders)
        if (places_.Tracked(made + "/x")) {
            WatchFolders(made);
            changes.lost = true; // its files were made before its watch
        }
    if (changes.lost) return LookAtEverything(told);
    std::vector<std::string> changed;
    for (const std::string& path : changes.paths)
        if (places_.Tracked(path) || seen_.count(path)) changed.push_back(path);
    LookAt(changed, told);
}

// Without the watch a file's size and time tell a change, but the time moves
// in steps of a few milliseconds: a small file is compared byte for byte.
void WorkFileLooks::LookAtEverything(const Told& told) {
    constexpr std::size_t kCompared = 64 * 1024;
    std::unordered_set<std::string> now;
    std::vector<std::string> looked;
    for (const std::string& file : places_.TrackedFiles()) {
        now.insert(file);
        std::error_code ec;
        const auto kept = seen_.find(file);
        if (kept == seen_.end() || kept->second.stamp != StampOf(file, ec) ||
            (kept->second.bytes && kept->second.bytes->Size() <= kCompared))
            looked.push_back(file);
    }
    for (const auto& [path, seen] : seen_)
        if (!now.count(path)) looked.push_back(path);
    LookAt(looked, told);
}

// The files are read side by side, then each is packed in turn, its pieces on
// the work threads (a large project's files take seconds to pack on one core;
// a file changed in a few places shares the rest with its copy held). Most
// commands change no file: their looks find nothing and ask for no threads.
void WorkFileLooks::LookAt(const std::vector<std::string>& paths, const Told& told) {
    if (paths.empty()) return;
    std::vector<Found> found(paths.size());
    vn::ShareOut(paths.size(), paths.size() > 1 ? vn::WorkThreads() : 1,
                 [&](std::size_t k) { found[k] = Read(paths[k]); });
    for (std::size_t k = 0; k < paths.size(); ++k) {
        Pack(paths[k], found[k]);
        Take(paths[k], std::move(found[k]), told);
    }
}

// What a file is now, read on any thread: it reads what was seen and changes
// nothing. Its bytes are left for Pack.
WorkFileLooks::Found WorkFileLooks::Read(const std::string& path) const {
    Found found;
    std::error_code ec;
    found.stamp = StampOf(path, ec);
    if (found.stamp.empty()) return found; // not there
    const auto seen = seen_.find(path);
    if (seen != seen_.end() && !seen->second.kept && seen->second.stamp == found.stamp) {
        found.same = true;
        return found;
    }
    // A file larger than the bound is not held: a change of it is only seen.
    if (fs::file_size(path, ec) > bound_) {
        found.unkept = true;
        return found;
    }
    std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes) {
        found.stamp.clear();
        return found;
    }
    found.read = std::move(*bytes);
    return found;
}

// The bytes read packed, sharing what they have in common with the copy last
// seen; written again as they were (a report rewritten the same), nothing is packed.
void WorkFileLooks::Pack(const std::string& path, Found& found) const {
    if (!found.read) return;
    const std::string bytes = std::move(*found.read);
    found.read.reset();
    const vn::PackedBytes::Cut cut = vn::PackedBytes::CutOf(bytes);
    const auto seen = seen_.find(path);
    const vn::PackedBytes* earlier = seen != seen_.end() ? seen->second.bytes.get() : nullptr;
    if (earlier && earlier->SameAs(bytes, cut.hash)) {
        found.same = true;
        return;
    }
    found.bytes = std::make_shared<const vn::PackedBytes>(bytes, cut, earlier);
}

void WorkFileLooks::Take(const std::string& path, Found found, const Told& told) {
    if (found.stamp.empty()) return Note(path, nullptr, {}, told);
    const auto seen = seen_.find(path);
    if (found.same) {
        if (seen != seen_.end()) seen->second.stamp = std::move(found.stamp);
        return;
    }
    if (found.unkept) {
        if (told) told(Change{path, seen == seen_.end() ? nullptr : seen->second.bytes, nullptr, false});
        seen_[path] = Seen{nullptr, std::move(found.stamp), false};
        return;
    }
    Note(path, std::move(found.bytes), std::move(found.stamp), told);
}

// A file as it is now: a change from what was last seen is told.
void WorkFileLooks::Note(const std::string& path, Bytes now, std::string stamp, const Told& told) {
    const auto seen = seen_.find(path);
    Bytes before = seen == seen_.end() ? nullptr : seen->second.bytes;
    const bool wasKept = seen == seen_.end() || seen->second.kept;
    if (wasKept && Same(before, now)) {
        if (seen != seen_.end()) seen->second.stamp = std::move(stamp);
        return;
    }
    if (told) told(Change{path, before, now, wasKept});
    if (now)
        seen_[path] = Seen{std::move(now), std::move(stamp), true};
    else
        seen_.erase(path);
}

void WorkFileLooks::Wrote(const std::string& path, const Bytes& bytes) {
    if (!bytes) {
        seen_.erase(path);
        return;
    }
    std::error_code ec;
    seen_[path] = Seen{bytes, StampOf(path, ec), true};
}

void WorkFileLooks::TakeOwnNews() {
    const FolderWatch::Changes own = watch_.Take();
    for (const std::string& made : own.folders)
        if (places_.Tracked(made + "/x")) WatchFolders(made);
}

void WorkFileLooks::CollectHeld(std::unordered_set<const vn::PackedBytes::Piece*>& held) const {
    for (const auto& [path, seen] : seen_)
        if (seen.bytes)
            for (const auto& piece : seen.bytes->Pieces()) held.insert(piece.get());
}

bool WorkFileLooks::DropLargestCopy() {
    auto largest = std::max_element(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) {
        return (a.second.bytes ? a.second.bytes->Held() : 0) < (b.second.bytes ? b.second.bytes->Held() : 0);
    });
    if (largest == seen_.end() || !largest->second.bytes) return false;
    largest->second.bytes.reset();
    largest->second.kept = false;
    return true;
}
