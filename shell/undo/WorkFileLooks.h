#pragma once
// What the files the work folder's undo keeps (WorkFilePlaces.h) are now,
// against the copies held of them as last seen. A look reads only the files
// that changed since the last one: the kernel's watch names them
// (FolderWatch.h); without one, or after lost events, every file's size and
// time are compared, and a small file's bytes too, as the time moves in steps
// of a few milliseconds. Each file that changed is told with its bytes before
// and now. The copies are held packed (core/PackedBytes.h), a version once
// however many holders share it, and a version shares the pieces it has in
// common with the one seen before it; a file larger than the bound is not held, and
// its change is told as one whose bytes are not held.
#include "FolderWatch.h"
#include "core/PackedBytes.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class WorkFilePlaces;

class WorkFileLooks {
public:
    using Bytes = std::shared_ptr<const vn::PackedBytes>; // null: the file is not there
    struct Change {
        const std::string& path;
        Bytes before, now;
        bool held; // false: what the file was, or is, is not held
    };
    using Told = std::function<void(const Change&)>;

    // watch: false lists the files at every look, as where the kernel cannot watch.
    WorkFileLooks(const WorkFilePlaces& places, bool watch, std::size_t bound);

    // The places' work folder is another one: its files are read as they are
    // now and watched; what was held of the last one goes. Nothing is told.
    void Rebase();
    // The model in use is another one: its files not seen yet are read as they
    // are. Nothing is told.
    void SeeUnseen();
    // Every change since the last look, told.
    void Look(const Told& told);
    // A file written back (null: removed) by an undo or a redo: held as it is now.
    void Wrote(const std::string& path, const Bytes& bytes);
    // The watch's news of the writes just made are the writer's own: taken,
    // and the folders made are watched.
    void TakeOwnNews();

    // Whether the kernel tells of the changes (else every file is looked at).
    bool Watched() const { return watch_.Available() && !blind_; }
    // The pieces of the copies held of the files as last seen.
    void CollectHeld(std::unordered_set<const vn::PackedBytes::Piece*>& held) const;
    // Drops the largest copy held (its file is then held no more); false when none is.
    bool DropLargestCopy();

private:
    struct Seen {
        Bytes bytes;
        std::string stamp; // size, time and inode when last looked at
        bool kept = true;  // false: too large for the bound, its bytes not held
    };
    // A file as a look found it: not there (no stamp), as seen, too large to
    // hold, or its new bytes.
    struct Found {
        std::string stamp;
        bool same = false, unkept = false;
        std::optional<std::string> read; // the bytes read, until packed
        Bytes bytes;
    };
    void WatchFolders(const std::filesystem::path& folder);
    void LookAtEverything(const Told& told);
    void LookAt(const std::vector<std::string>& paths, const Told& told);
    Found Read(const std::string& path) const;
    void Pack(const std::string& path, Found& found) const;
    void Take(const std::string& path, Found found, const Told& told);
    void Note(const std::string& path, Bytes now, std::string stamp, const Told& told);

    const WorkFilePlaces& places_;
    const bool watchWanted_;
    const std::size_t bound_;
    FolderWatch watch_;
    bool blind_ = false; // a watch could not be set: every look lists the files
    std::map<std::string, Seen> seen_;
};
