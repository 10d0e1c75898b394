#pragma once
// Naming, reading and writing of the element files that ReadFRG makes from an FRG
// file: the horizontal and vertical elements, the eight template files, the code
// table and the cross-section output, all in the control's temporary folder.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ROADSLib {

// Three-letter extensions of the element files.
inline constexpr char kHorizontalExt[] = "HRZ";
inline constexpr char kVerticalExt[] = "VRT";
inline constexpr char kCodeTableExt[] = "COD";
inline constexpr char kCrossSectionExt[] = "XXX";
inline constexpr int kTemplateKinds = 4; // road, footway, verge, batter (centre outwards)

// "B1L" .. "B4R": the template file of a kind (1 to 4) and side.
std::string TemplateExtension(int kind, bool left);

// The element file of an FRG path: the temporary folder, then the FRG's file name
// without its last three characters (its extension), then ext. The FRG path must
// name a folder ("\" or "/"); nullopt when it does not, or when its file name is
// too short to carry an extension.
std::optional<std::string> ElementFileName(const std::string& tempFolder, const std::string& frgPath,
                                           const std::string& ext);

// The rest of an open file appended to bytes; false on a read error.
bool ReadRest(std::FILE* file, std::string& bytes);
// Replaces the file with the bytes: written beside it and renamed over it only
// when whole, so a failed write leaves the earlier file as it was. False when it
// cannot be written in full, with the system's reason in reason.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// Fixed-size records to and from file bytes; nullopt when the bytes are not a
// whole number of records.
template <class Record> std::optional<std::vector<Record>> RecordsFromBytes(std::string_view bytes) {
    if (bytes.size() % sizeof(Record) != 0) return std::nullopt;
    std::vector<Record> records(bytes.size() / sizeof(Record));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), bytes.size());
    return records;
}
template <class Record> std::string BytesFromRecords(const std::vector<Record>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

} // namespace ROADSLib
