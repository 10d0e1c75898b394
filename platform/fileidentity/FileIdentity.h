#pragma once
// What tells one state of a file on disk from another without reading it: device,
// inode, size, and the modification and change times to the nanosecond. A rewrite in
// place changes the times, a file renamed over it changes the inode, and a copy that
// restores the modification time still changes the change time. Taken from a file
// kept open, it also tells when the file has lost its name: deleting it or renaming
// another file over it leaves it without links, and renaming it away changes its
// change time.
//
// One library for the libraries that keep files between calls (Tessel, Alignor and the survey
// each build it in, with a clock of their own).
#include <cstdint>
#include <cstdio>

namespace vn::files {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds since the epoch
    int64_t changed = 0;  // nanoseconds since the epoch
    uint64_t links = 0;   // 0 once the file has been deleted or replaced under its name
    // True when both times lay far enough behind the clock when the identity was
    // taken that any later write to the file shows as a later time. A file written
    // just before, within the file system's timestamp step, could be written again
    // with the same times; such an identity proves nothing about its content.
    bool settled = false;

    bool SameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

// The identity of an open plain file; false when the system cannot tell it.
bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity);

// The clock by which an identity is judged settled, in nanoseconds since the epoch.
// The system clock unless set; tests set their own to put files far in the past or
// just written without waiting. nullptr restores the system clock.
using FileClock = int64_t (*)();
void SetFileClock(FileClock clock);

} // namespace vn::files
