#pragma once
// The importer mode a fuzz input's first byte picks, from the modes the readers
// register: the byte counts on from the first registered mode, and a number no
// reader registers gives the next one that does. Every registered mode, a reader
// added later too, is fuzzed, and a seed's first byte (its mode less the first
// mode) keeps its mode.
#include "importer/ModeRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fuzz {

// Every registered mode, in order.
inline const std::vector<std::int32_t>& ImporterModes() {
    static const std::vector<std::int32_t> modes = importer::RegisteredModes();
    return modes;
}

inline std::int32_t FuzzedImporterMode(std::uint8_t first) {
    const std::vector<std::int32_t>& modes = ImporterModes();
    if (modes.empty()) return 0;
    const std::int32_t span = modes.back() - modes.front() + 1;
    return *std::lower_bound(modes.begin(), modes.end(), modes.front() + first % span);
}

} // namespace fuzz
