#pragma once
// The program's version and the stamp saved with grids and libraries.
//
// The stamp is Major x 100000000 + Minor x 10000 + Revision; the header cell of
// the raw grid and of the feature library carry it as cell data, and the library
// load upgrades libraries stamped before a given version (5.1.116 is 500010116).
#include <cstdint>

namespace vn {

inline constexpr int kVersionMajor = 5;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 116;

constexpr std::int64_t VersionStamp(int major, int minor, int revision) {
    return std::int64_t{major} * 100000000 + std::int64_t{minor} * 10000 + revision;
}

inline constexpr std::int64_t kProgramVersionStamp =
    VersionStamp(kVersionMajor, kVersionMinor, kVersionRevision);

} // namespace vn
