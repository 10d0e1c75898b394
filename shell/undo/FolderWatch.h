#pragma once
// Which files of a few folders changed since the last look, as the kernel tells
// it (Linux inotify): a look when nothing changed costs one read, however many
// files the folders hold, where listing them and reading each one's size and
// time costs a call a file. The changes are those of every process (an outside
// converter's files included), told in the order they happened; a change made
// before a look is always in it (the kernel queues the event before the write
// returns). Sub-folders are not watched by a folder's watch: the watcher says
// which folders were made, and the caller watches those it wants.
//
// Where the kernel cannot watch (no inotify, or its limits reached), Available
// or Watch answers false and the caller looks at the files itself; when events
// were lost (the kernel's queue overflowed, a watched folder went) Take says so,
// and the caller looks at every file once.
#include <set>
#include <string>
#include <unordered_map>

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Available() const { return fd_ >= 0; }
    // Watches the files of a folder (not of its sub-folders); false when it cannot.
    bool Watch(const std::string& folder);
    bool Watching(const std::string& folder) const;
    // Forgets every watch, and the changes not yet taken.
    void Clear();

    struct Changes {
        std::set<std::string> paths;   // folder + "/" + name of each file made, changed, moved or removed
        std::set<std::string> folders; // sub-folders made or moved in (their files are not in paths)
        bool lost = false;             // events were lost: every file must be looked at
    };
    // The changes since the last call (or since the watch began).
    Changes Take();

private:
    int fd_ = -1;
    std::unordered_map<int, std::string> folders_; // watch descriptor -> folder
};
