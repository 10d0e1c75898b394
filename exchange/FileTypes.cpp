#include "FileTypes.h"

#include "LoadedLibraries.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace VN5 {

namespace {

struct ExportDefault {
    std::string_view extension;
    int mode;
};

// The importer's upload formats, by their customary extensions.
constexpr std::array<ExportDefault, 4> kExportDefaults{
    {{"are", -100}, {"pts", -101}, {"400", -102}, {"xyz", -103}}};

std::string ExportDefaultOf(const std::string& extension) {
    for (const auto& entry : kExportDefaults)
        if (entry.extension == extension) return std::to_string(entry.mode);
    return "0";
}

// The reader that declares the extension: the first, as the file dialog lists them.
std::string ImportDefaultOf(std::span<const rawwords::FileKind> readers, const std::string& extension) {
    for (const rawwords::FileKind& kind : readers)
        if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end())
            return std::to_string(kind.mode);
    return "0";
}

const char* SectionOf(int direction) {
    return direction == kExportDirection ? "exportsettings" : "importsettings";
}

} // namespace

namespace {

// Where the user's row for the extension starts in "|" + the lower-case table,
// or npos. Rows are "ext<TAB>mode<TAB>name" joined by "|".
std::size_t UserRowAt(const std::string& rows, const std::string& ext) {
    return rows.find("|" + ext + "\t");
}

} // namespace

std::string LookUpMode(std::string_view fileTypes, std::string_view extension, int direction,
                       std::span<const rawwords::FileKind> readers) {
    const std::string ext = vb::LCase(extension);
    if (direction != kImportDirection && direction != kExportDirection) return "0";
    const std::string rows = "|" + vb::LCase(fileTypes);
    const std::size_t at = UserRowAt(rows, ext);
    if (at == std::string::npos)
        return direction == kImportDirection ? ImportDefaultOf(readers, ext) : ExportDefaultOf(ext);
    const std::size_t field = at + ext.size() + 2;
    return rows.substr(field, rows.find('\t', field) - field);
}

bool HasUserRow(std::string_view fileTypes, std::string_view extension) {
    return UserRowAt("|" + vb::LCase(fileTypes), vb::LCase(extension)) != std::string::npos;
}

bool HasUserImportRow(const std::string& extension) {
    return HasUserRow(VN5GetINI(SectionOf(kImportDirection), "FileTypes"), extension);
}

std::string GetVN5ImporterMode(const std::string& extension, int direction,
                               std::span<const rawwords::FileKind> readers) {
    return vn::Guarded("GetVN5ImporterMode", 1561, [&] {
        if (direction != kImportDirection && direction != kExportDirection) return std::string("0");
        return LookUpMode(VN5GetINI(SectionOf(direction), "FileTypes"), extension, direction, readers);
    });
}

std::string GetVN5ImporterMode(const std::string& extension, int direction) {
    if (direction != kImportDirection) return GetVN5ImporterMode(extension, direction, {});
    return GetVN5ImporterMode(extension, direction, vn::exchange::LoadedReaders().Kinds());
}

FileMode ReadFileMode(const std::string& answer) {
    FileMode mode;
    if (answer.size() >= 4 && vb::LCase(answer.substr(answer.size() - 4)) == ".php")
        mode.script = answer;
    else
        mode.mode = vb::ClampedInt(vb::Val(answer));
    return mode;
}

std::string ImportFilter(std::string_view fileTypes, std::span<const rawwords::FileKind> readers) {
    std::vector<std::pair<std::string, std::vector<std::string>>> kinds; // name, extensions
    std::vector<std::string> listed;
    const auto add = [&](const std::string& name, std::string_view extension) {
        const std::string ext = vb::LCase(extension);
        if (ext.empty() || std::find(listed.begin(), listed.end(), ext) != listed.end()) return;
        listed.push_back(ext);
        const auto same =
            std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == name; });
        if (same == kinds.end())
            kinds.push_back({name, {ext}});
        else
            same->second.push_back(ext);
    };
    std::size_t start = 0;
    while (start <= fileTypes.size()) {
        const std::size_t end = std::min(fileTypes.find('|', start), fileTypes.size());
        const std::string_view row = fileTypes.substr(start, end - start);
        if (row.empty()) break;
        const std::size_t tab1 = row.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : row.find('\t', tab1 + 1);
        const std::string_view extension = row.substr(0, tab1);
        const std::string_view name =
            tab2 == std::string_view::npos ? std::string_view() : row.substr(tab2 + 1);
        add(name.empty() ? vb::UCase(extension) + " Files" : std::string(name), extension);
        start = end + 1;
    }
    for (const rawwords::FileKind& kind : readers)
        for (const std::string& extension : kind.extensions) add(kind.name, extension);

    std::string every, list;
    for (const auto& [name, extensions] : kinds) {
        std::string patterns;
        for (const std::string& ext : extensions) patterns += (patterns.empty() ? "*." : ";*.") + ext;
        every += (every.empty() ? "" : ";") + patterns;
        list += "|" + name + " (" + patterns + ")|" + patterns;
    }
    return "Survey Data Files (" + every + ")|" + every + list + "|All Files (*.*)|*.*";
}

} // namespace VN5
