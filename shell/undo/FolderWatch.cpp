#include "FolderWatch.h"

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What makes a file or folder of a watched folder different: written, made,
// removed, renamed in or out; the folder itself removed or renamed.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Watch(const std::string& folder) {
    if (fd_ < 0) return false;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (wd < 0) return false;
    folders_[wd] = folder; // the same folder watched again keeps its descriptor
    return true;
}

bool FolderWatch::Watching(const std::string& folder) const {
    return std::any_of(folders_.begin(), folders_.end(),
                       [&](const auto& kept) { return kept.second == folder; });
}

void FolderWatch::Clear() {
    for (const auto& [wd, folder] : folders_) ::inotify_rm_watch(fd_, wd);
    folders_.clear();
    Take(); // what was queued before goes, the removals' own events with it
}

FolderWatch::Changes FolderWatch::Take() {
    Changes changes;
    if (fd_ < 0) return changes;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changes.lost = true;
                continue;
            }
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end()) continue; // a watch removed before its last events were read
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                changes.lost = true; // the folder itself went: what it held must be looked at again
                if (event->mask & IN_IGNORED) folders_.erase(folder);
                continue;
            }
            if (event->len == 0) continue;
            const std::string path = folder->second + "/" + event->name;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                changes.folders.insert(path);
            else if (!(event->mask & IN_ISDIR))
                changes.paths.insert(path);
            // A sub-folder removed or renamed away: a watched one says so itself (above).
        }
    }
    return changes;
}
