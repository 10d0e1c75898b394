// The registry of mode steps by mode.
#include "ModeRegistry.h"

#include <map>

namespace importer {

namespace {

// Filled by the static registrations of the reader files before main runs.
std::map<std::int32_t, ModeStep>& Registry() {
    static std::map<std::int32_t, ModeStep> registry;
    return registry;
}

} // namespace

bool RegisterModeStep(std::int32_t mode, ModeStep step) {
    Registry()[mode] = step;
    return true;
}

ModeStep FindModeStep(std::int32_t mode) {
    auto it = Registry().find(mode);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::int32_t> RegisteredModes() {
    std::vector<std::int32_t> modes;
    for (const auto& [mode, step] : Registry()) modes.push_back(mode);
    return modes;
}

} // namespace importer
