#include "FileTypes.h"

#include "SettingsStore.h"
#include "VbNumber.h"
#include "VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace VN5 {

namespace {

using Default = std::pair<std::string_view, int>;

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
    {"gsi", 61},   // Leica GSI-16, codes in word 71
    {"gsi16", 61}, // the same, named by its width
    {"gsi8", 8},   // Leica GSI-8, codes in word 73
    {"nss", 3},
    {"sdr", 4},
    {"xit", 37},
    {"m5", 28},
}};
constexpr std::array<Default, 4> kExportDefaults{
    {{"are", -100}, {"pts", -101}, {"400", -102}, {"xyz", -103}}};

// The filter pairs every import dialog offers, each with the text that marks it present.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kDefaultFilters{
    {{"|*.job", "|Geodimeter JOB Files(*.job)|*.job"},
     {"|*.xyz", "|XYZ Files (*.xyz)|*.xyz"},
     {"|*.dc", "|Trimble DC Files (*.dc)|*.dc"},
     {"|*.700", "|Nikon 700 Files (*.700)|*.700"},
     {"|*.xml", "|LandXML Files (*.XML)|*.xml"}}};

template <std::size_t N>
std::string DefaultOf(const std::array<Default, N>& defaults, const std::string& extension) {
    for (const auto& [name, mode] : defaults)
        if (name == extension) return std::to_string(mode);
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
        mode.mode = static_cast<int>(vb::Val(answer));
    return mode;
}

std::string ImportFilter(std::string_view fileTypes) {
    std::string list;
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
        list += "|" + std::string(name) + " (*." + std::string(extension) + ")|*." + std::string(extension);
        start = end + 1;
    }
    for (const auto& [marker, pair] : kDefaultFilters)
        if (vb::LCase(list).find(marker) == std::string::npos) list += pair;
    list += "|All Files (*.*)|*.*";
    return list.substr(1);
}

} // namespace VN5
