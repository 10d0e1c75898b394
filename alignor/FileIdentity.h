#pragma once
// What tells one state of a file on disk from another without reading it: device,
// inode, size, and the modification and change times to the nanosecond. A rewrite in
// place changes the times, a file renamed over it changes the inode, and a copy that
// restores the modification time still changes the change time. Taken from a file
// kept open, it also tells when the file has lost its name: deleting it or renaming
// another file over it leaves it without links, and renaming it away changes its
// change time.
#include <cstdint>
#include <cstdio>

namespace ROADSLib {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds since the epoch
    int64_t changed = 0;  // nanoseconds since the epoch
    uint64_t links = 0;   // 0 once the file has been deleted or replaced under its name

    bool SameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

// The identity of an open file; false when the system cannot tell it.
bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity);

// True when both times of the identity lie far enough behind the clock that any
// later write to the file shows as a later time. A file written within the file
// system's timestamp step could be written again with the same times; the identity
// of such a file proves nothing about its content.
bool SettledNow(const FileIdentity& identity);

} // namespace ROADSLib
