#include "SavedFiles.h"

#include "CommandLog.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vn::shell {

namespace {

constexpr std::array<std::string_view, 4> kSaved{kRawGridFile, kFeatureGridFile, kDependsGridFile,
                                                 kDrawingFile};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const std::string_view> SavedFromGridsAndDrawing() {
    return kSaved;
}

bool WrittenByTheSave(std::string_view name) {
    for (std::string_view apart : {kRawAsideFile, kDrawingAsideFile, std::string_view(VN5::kCommandLogName)})
        if (SameName(name, apart)) return true;
    return std::any_of(kSaved.begin(), kSaved.end(),
                       [&](std::string_view saved) { return SameName(name, saved); });
}

} // namespace vn::shell
