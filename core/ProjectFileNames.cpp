#include "ProjectFileNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vn::project {

namespace {

constexpr std::array<SavedFile, 4> kSaved{{{kRawGridFile, SavedPart::RawGrid},
                                           {kFeatureGridFile, SavedPart::FeatureGrid},
                                           {kDependsGridFile, SavedPart::DependsGrid},
                                           {kDrawingFile, SavedPart::Drawing}}};

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The first folder of a relative path ("" for a file directly in the work folder).
std::string_view TopFolder(std::string_view relative) {
    const std::size_t slash = relative.find('/');
    return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

std::string_view NameOf(std::string_view relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

bool StartsWithFolder(std::string_view relative, std::string_view folder) {
    return relative.size() > folder.size() && relative[folder.size()] == '/' &&
           SameFileName(relative.substr(0, folder.size()), folder);
}

} // namespace

std::span<const SavedFile> SavedFromGridsAndDrawing() {
    return kSaved;
}

bool IsSavedGrid(std::string_view name) {
    return std::any_of(kSaved.begin(), kSaved.end(), [&](const SavedFile& file) {
        return file.part != SavedPart::Drawing && SameFileName(name, file.name);
    });
}

bool SameFileName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsBackupName(std::string_view name) {
    const std::string_view mark = kBackupMark;
    const auto found = std::search(name.begin(), name.end(), mark.begin(), mark.end(),
                                   [](char x, char y) { return Lower(x) == Lower(y); });
    return found != name.end();
}

bool IsPackedFolder(std::string_view name) {
    const std::string_view mark = kPackedFolderMark;
    return name.size() > mark.size() && name.ends_with(mark);
}

bool FolderBelongsToTheProject(std::string_view relative) {
    const std::string_view top = TopFolder(relative);
    return IsPackedFolder(top.empty() ? relative : top);
}

bool BelongsToTheProject(std::string_view relative) {
    if (relative.empty() || relative.back() == '/' || IsBackupName(NameOf(relative))) return false;
    const std::string_view top = TopFolder(relative);
    return top.empty() || IsPackedFolder(top);
}

bool WrittenByTheSave(std::string_view name) {
    for (std::string_view apart : {kRawAsideFile, kDrawingAsideFile, kCommandLogFile})
        if (SameFileName(name, apart)) return true;
    return std::any_of(kSaved.begin(), kSaved.end(),
                       [&](const SavedFile& file) { return SameFileName(name, file.name); });
}

bool ImportsOwn(std::string_view relative) {
    return SameFileName(relative, kImportGridFile) || StartsWithFolder(relative, kImportCopiesFolder);
}

} // namespace vn::project
