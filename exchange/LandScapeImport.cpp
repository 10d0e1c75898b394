#include "LandScapeImport.h"

#include "ImportSequence.h"
#include "OldLibraryImport.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

#include <filesystem>
#include <set>

namespace vn::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeparatorRow = "==========";
constexpr std::size_t kRecordNumberWidth = 7;
// Record fields are searched from character 13 of the record's text.
constexpr std::size_t kFieldsFrom = 12;
constexpr const char* kCouldNotImport = "Could not import this file.";

// The refusal, its reason naming the file: the user's file is at fault, so the
// user is told and the command refused, no program-error box.
[[noreturn]] void Refuse(const std::string& reason) {
    vn::RefuseInput(std::string(kCouldNotImport) + "\r\n" + reason, 1710, "ImportLandScapeProject");
}
[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    Refuse(path + ": " + why);
}

int FindSeparator(const AscListing& listing, int from) {
    for (int row = from; row < static_cast<int>(listing.rows.size()); ++row)
        if (vb::Trim(listing.rows[row]) == kSeparatorRow) return row;
    return -1;
}

int FindContaining(const AscListing& listing, std::string_view text, int from) {
    for (int row = std::max(from, 0); row < static_cast<int>(listing.rows.size()); ++row)
        if (listing.rows[row].find(text) != std::string::npos) return row;
    return -1;
}

int FindRecord(const AscListing& listing, long number) {
    if (number <= 0) return -1;
    for (std::size_t row = 0; row < listing.data.size(); ++row)
        if (listing.data[row] == number) return static_cast<int>(row);
    return -1;
}

// The record number written after a marker (searched from the record's 13th
// character); 0 when the marker is missing.
long NumberAfter(const std::string& text, std::string_view marker, std::size_t from = kFieldsFrom) {
    const std::size_t at = text.find(marker, std::min(from, text.size()));
    return at == std::string::npos ? 0
                                   : static_cast<long>(vb::ClampedInt(
                                         vb::Val(std::string_view(text).substr(at + marker.size()))));
}

// The symbol names of a code record's "...    symbol \"NAME\"" segments.
std::vector<std::string> SymbolSegments(const std::string& text) {
    static constexpr std::string_view kSegment = "...    symbol \"";
    std::vector<std::string> symbols;
    for (std::size_t at = text.find(kSegment); at != std::string::npos; at = text.find(kSegment, at + 1)) {
        const std::size_t start = at + kSegment.size();
        const std::size_t end = text.find('"', start);
        if (end == std::string::npos) break;
        symbols.push_back(text.substr(start, end - start));
    }
    return symbols;
}

// Where a code record's name ends: its closing double quote, npos when it has none.
std::size_t CodeNameEnd(const std::string& text) {
    return text.size() <= kFieldsFrom ? std::string::npos : text.find('"', kFieldsFrom);
}

std::string UnclosedCodeName(long record) {
    return "record " + std::to_string(record) + ": the code name has no closing double quote";
}

// The rows of the code records, in the order the code list's walk from its
// "FIRSTCODELIST" row (`start`) reaches them.
std::vector<int> CodeRecords(const AscListing& listing, int start) {
    std::vector<int> records;
    std::set<int> visited;
    for (int row = FindRecord(listing, NumberAfter(listing.rows[start], "FIRSTCODELIST @", 0));
         row >= 0 && visited.insert(row).second;) {
        const std::string& text = listing.rows[row];
        long next = 0;
        if (text.find("CODE LIST") != std::string::npos) {
            next = NumberAfter(text, "code @");
        } else if (text.find("CODE DESCR") != std::string::npos) {
            records.push_back(row);
            next = NumberAfter(text, "next @");
        }
        // Any other record names no next record: the walk ends there.
        row = FindRecord(listing, next);
    }
    return records;
}

// The first code record the library could not be built from, as the reason
// for refusing the listing; empty when every one can be read.
std::string WhyCodeListUnreadable(const AscListing& listing) {
    const int start = FindContaining(listing, "FIRSTCODELIST", 0);
    if (start < 0) return {};
    for (const int row : CodeRecords(listing, start))
        if (CodeNameEnd(listing.rows[row]) == std::string::npos) return UnclosedCodeName(listing.data[row]);
    return {};
}

void AddCodeFeature(const std::string& text, long record, frmLib& lib) {
    const std::size_t end = CodeNameEnd(text);
    if (end == std::string::npos) vn::Raise(1712, UnclosedCodeName(record));
    std::string name = text.substr(kFieldsFrom, end - kFieldsFrom);
    std::replace(name.begin(), name.end(), ' ', '_');
    const bool isString = text.size() >= end + 2 && text.compare(end + 2, 6, "string") == 0;
    lib.ExternalFeatureAdd(name, isString ? "1" : "0");
    lib.MakeCurrent(lib.FindSection(name).Row());
    for (const std::string& symbol : SymbolSegments(text)) AppendVisRow(lib, {"+", "2", symbol});
}

// Copies "<job>.JB*" into the folder.
void CopyJobFiles(const std::string& job, const std::string& folder) {
    const std::string prefix = vb::UCase(Qivutils::GetFileTitle(job) + ".JB");
    const std::string source = Qivutils::GetFolder(job).empty() ? "." : Qivutils::GetFolder(job);
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.is_regular_file() && vb::UCase(entry.path().filename().string()).rfind(prefix, 0) == 0)
            fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const std::string old = Qivutils::GetExtension(Qivutils::GetFileName(path));
    return path.substr(0, path.size() - old.size()) + extension;
}

std::string Converter(const char* key, const std::string& path, const char* kind) {
    const std::string program = VN5::VN5GetINI("LANDSCAPE", key);
    if (program.empty())
        Refuse(path, std::string("no converter for LandScape ") + kind + " is set ([LANDSCAPE] " + key +
                         " in the settings)");
    return program;
}

// The packed job through its converter: the master file it leaves.
std::string ConvertPackedJob(const std::string& job) {
    const std::string program = Converter("JBACONVERTER", job, "packed jobs (.JBA)");
    const std::string temp = Qivutils::FindTempFolder();
    if (temp.empty()) Refuse(job, "no scratch folder could be made for the converter");
    CopyJobFiles(job, temp);
    if (!Qivutils::ShellAndWait({program, temp + "/" + Qivutils::GetFileName(job), temp + "/"}, 0))
        Refuse(job, "the converter " + program + " could not be started");
    return Qivutils::ResolveFileName(temp + "/" + Qivutils::GetFileTitle(job) + ".MAS");
}

// The master file through its converter: the listing it leaves beside it.
std::string ConvertMasterFile(const std::string& master, const std::string& opened) {
    const std::string program = Converter("MASCONVERTER", opened, "master files (.MAS)");
    if (!Qivutils::ShellAndWait({program, master, "-A"}, 0))
        Refuse(opened, "the converter " + program + " could not be started");
    return Qivutils::ResolveFileName(WithExtension(master, "ASC"));
}

} // namespace

AscListing LoadAscListing(const std::string& path) {
    std::string error;
    const auto bytes = vn::files::ReadWholeFile(path, &error);
    if (!bytes) vn::Raise(53, "Error Opening " + path + ": " + error);
    AscListing listing{path, {}, {}};
    for (std::string& line : vn::files::SplitLines(*bytes))
        listing.rows.push_back(line.substr(0, line.find('\t')));
    listing.data.assign(listing.rows.size(), 0);
    return listing;
}

namespace ImportLandScape {

void ExtractNumbers(AscListing& listing) {
    vn::Guarded("ExtractNumbers", 1711, [&] {
        const int first = FindSeparator(listing, 1);
        int second = first < 0 ? -1 : FindSeparator(listing, first + 1);
        if (second < 0)
            vn::Raise(1711, listing.file + ": no record section between two \"" + kSeparatorRow + "\" lines");
        // Continuation lines join the record above them. A "..." line above the
        // section ends the joining, as it always has; the search goes on after
        // each joined line (the record it joined now holds "..." itself).
        for (int row = FindContaining(listing, "...", 0); row > first + 1 && row < second;
             row = FindContaining(listing, "...", row)) {
            listing.rows[row - 1] += listing.rows[row];
            listing.rows.erase(listing.rows.begin() + row);
            listing.data.erase(listing.data.begin() + row);
            --second;
        }
        for (int row = first + 1; row < second; ++row) {
            std::string& text = listing.rows[row];
            const double number = vb::Val(text);
            if (number > 0) listing.data[row] = vb::ClampedInt(number);
            text = text.size() > kRecordNumberWidth ? text.substr(kRecordNumberWidth) : std::string();
        }
    });
}

int ExtractLibrary(const AscListing& listing, frmLib& lib) {
    return vn::Guarded("ExtractLibrary", 1712, [&] {
        const int start = FindContaining(listing, "FIRSTCODELIST", 0);
        if (start < 0) return 0;
        int added = 0;
        for (const int row : CodeRecords(listing, start)) {
            AddCodeFeature(listing.rows[row], listing.data[row], lib);
            ++added;
        }
        lib.MakeCurrent(0);
        return added;
    });
}

void ImportLandScapeProject(const std::string& path, ImportSequence& import) {
    vn::Guarded("ImportLandScapeProject", 1710, [&] {
        const std::string extension = vb::UCase(Qivutils::GetExtension(Qivutils::GetFileName(path)));
        std::string asc = Qivutils::ResolveFileName(path);
        if (extension == "JBA")
            asc = ConvertMasterFile(ConvertPackedJob(asc), path);
        else if (extension == "MAS")
            asc = ConvertMasterFile(asc, path);
        // Checked before the open project is closed, so a refusal loses nothing.
        if (const std::string why = vn::files::WhyUnreadable(asc); !why.empty())
            Refuse(path, extension == "ASC" ? why : "the converter wrote no listing " + asc);
        AscListing listing;
        try {
            listing = LoadAscListing(asc);
            ExtractNumbers(listing);
        } catch (const std::exception& unreadable) {
            Refuse(unreadable.what()); // the reason names the listing
        }
        if (const std::string why = WhyCodeListUnreadable(listing); !why.empty()) Refuse(path, why);
        if (!import.NewSurvey()) return;
        frmLib& lib = import.Grids().Library();
        lib.CreateNewLibrary();
        ExtractLibrary(listing, lib);
        import.ImportSurvey(asc);
    });
}

} // namespace ImportLandScape

} // namespace vn::exchange
