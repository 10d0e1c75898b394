// The registry of mode steps and the files they read, by mode.
#include "ModeRegistry.h"

#include <algorithm>
#include <map>

namespace importer {

namespace {

struct Registration {
    ModeStep step = nullptr;
    ModeFiles files;
};

// Filled by the static registrations of the reader files before main runs.
std::map<std::int32_t, Registration>& Registry() {
    // A function-local static is built on first use, so a reader file's static registration finds
    // the map ready whatever order the files are initialised in. The map sorts by mode, which
    // gives the lists below their order.
    static std::map<std::int32_t, Registration> registry;
    return registry;
}

} // namespace

bool RegisterModeStep(std::int32_t mode, ModeStep step, ModeFiles files) {
    // A mode registered again replaces its earlier step and files.
    Registry()[mode] = {step, files};
    return true;
}

ModeStep FindModeStep(std::int32_t mode) {
    // Looked up with find, not [], so that asking for an unknown mode adds no entry to the map.
    auto it = Registry().find(mode);
    return it == Registry().end() ? nullptr : it->second.step;
}

std::vector<std::int32_t> RegisteredModes() {
    std::vector<std::int32_t> modes;
    for (const auto& [mode, registration] : Registry()) modes.push_back(mode);
    return modes;
}

std::vector<std::int32_t> ModesReading(std::string_view family) {
    std::vector<std::int32_t> modes;
    for (const auto& [mode, registration] : Registry()) {
        const auto& families = registration.files.families;
        if (std::find(families.begin(), families.end(), family) != families.end()) modes.push_back(mode);
    }
    return modes;
}

std::vector<std::int32_t> CoordinateListModes() {
    std::vector<std::int32_t> modes;
    for (const auto& [mode, registration] : Registry())
        if (registration.files.coordinateList) modes.push_back(mode);
    return modes;
}

std::vector<rawwords::FileKind> RegisteredFileKinds() {
    std::vector<rawwords::FileKind> kinds;
    for (const auto& [mode, registration] : Registry()) {
        const ModeFiles& files = registration.files;
        // Only the presence of a first-bytes rule is passed on; the rule itself is run through
        // ModeLooksLike.
        kinds.push_back(
            {mode, files.name, rawwords::SplitExtensions(files.extensions), files.sniff != nullptr});
    }
    return kinds;
}

std::optional<bool> ModeLooksLike(std::int32_t mode, std::string_view head) {
    auto it = Registry().find(mode);
    // No answer is kept apart from false, which means the rule ran and the bytes did not match.
    if (it == Registry().end() || !it->second.files.sniff) return std::nullopt;
    return it->second.files.sniff(head);
}

bool ModeReadsText(std::int32_t mode) {
    auto it = Registry().find(mode);
    // The registration is tested first because ModeFiles::text defaults to true, while an unknown
    // mode must give false.
    return it != Registry().end() && it->second.files.text;
}

} // namespace importer
