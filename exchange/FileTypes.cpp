#include "FileTypes.h"

#include "SettingsStore.h"
#include "VbNumber.h"
#include "VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace VN5 {

namespace {

struct Default {
    std::string_view extension;
    int mode;
    std::string_view name = {}; // the converter's formats: the importer names its own modes
};

// Every raw format the importer or the converter reads, by its customary
// extension, so that such a file imports on a fresh installation without a
// hand-typed row. Importer modes are 100 and up, converter codes 1 to 99.
constexpr std::array<Default, 22> kImportDefaults{{
    // the importer's readers
    {"job", 100},
    {"xyz", 101},
    {"csv", 101},
    {"700", 102},
    {"70c", 102},
    {"gio", 104},
    {"crd", 104},
    {"400", 108},
    {"asc", 110},
    {"jobdc", 113},
    {"idx", 114},
    {"dc", 117},
    {"dccsv", 120},
    {"tc3", 122},
    {"xml", 127},
    // the converter's readers
    {"gsi", 61, "Leica GSI-16"}, // codes in word 71
    {"gsi16", 61, "Leica GSI-16"},
    {"gsi8", 8, "Leica GSI-8"}, // codes in word 73
    {"nss", 3, "NSS"},
    {"sdr", 4, "SDR"},
    {"xit", 37, "PanTerra XIT"},
    {"m5", 28, "M5"},
}};
constexpr std::array<Default, 4> kExportDefaults{
    {{"are", -100}, {"pts", -101}, {"400", -102}, {"xyz", -103}}};

template <std::size_t N>
std::string DefaultOf(const std::array<Default, N>& defaults, const std::string& extension) {
    for (const auto& entry : defaults)
        if (entry.extension == extension) return std::to_string(entry.mode);
    return "0";
}

const char* SectionOf(int direction) {
    return direction == kExportDirection ? "exportsettings" : "importsettings";
}

} // namespace

std::string LookUpMode(std::string_view fileTypes, std::string_view extension, int direction) {
    const std::string ext = vb::LCase(extension);
    if (direction != kImportDirection && direction != kExportDirection) return "0";
    std::string answer =
        direction == kImportDirection ? DefaultOf(kImportDefaults, ext) : DefaultOf(kExportDefaults, ext);
    const std::string rows = "|" + vb::LCase(fileTypes);
    const std::size_t at = rows.find("|" + ext + "\t");
    if (at == std::string::npos) return answer;
    const std::size_t field = at + ext.size() + 2;
    return rows.substr(field, rows.find('\t', field) - field);
}

std::string GetVN5ImporterMode(const std::string& extension, int direction) {
    return vn::Guarded("GetVN5ImporterMode", 1561, [&] {
        if (direction != kImportDirection && direction != kExportDirection) return std::string("0");
        return LookUpMode(VN5GetINI(SectionOf(direction), "FileTypes"), extension, direction);
    });
}

FileMode ReadFileMode(const std::string& answer) {
    FileMode mode;
    if (answer.size() >= 4 && vb::LCase(answer.substr(answer.size() - 4)) == ".php")
        mode.script = answer;
    else
        mode.mode = vb::ClampedInt(vb::Val(answer));
    return mode;
}

namespace {

// The name "#<mode>;<name>|" gives a mode in a list of the importer's modes; empty when none.
std::string_view ModeName(std::string_view modes, int mode) {
    const std::string marker = "#" + std::to_string(mode) + ";";
    std::size_t at = modes.find(marker);
    if (at != 0 && at != std::string_view::npos && modes[at - 1] != '|') at = std::string_view::npos;
    if (at == std::string_view::npos) return {};
    at += marker.size();
    return modes.substr(at, std::min(modes.find('|', at), modes.size()) - at);
}

// The name a default row goes by in the dialog: the importer's for its modes
// ("<EXT> Files" when the importer did not answer), the table's for the
// converter's. Empty for an importer mode the importer does not read.
std::string DefaultName(const Default& entry, std::string_view importerModes) {
    if (!entry.name.empty()) return std::string(entry.name);
    if (importerModes.empty()) return vb::UCase(entry.extension) + " Files";
    return std::string(ModeName(importerModes, entry.mode));
}

} // namespace

std::string ImportFilter(std::string_view fileTypes, std::string_view importerModes) {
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
    for (const Default& entry : kImportDefaults)
        if (const std::string name = DefaultName(entry, importerModes); !name.empty())
            add(name, entry.extension);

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
