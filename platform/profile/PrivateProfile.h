#pragma once
// Private-profile (INI) files: "[section]" lines open sections, "key=value"
// lines give values. Section and key names match without regard to case (ASCII);
// blanks around names and values are ignored and a value between matching quotes
// loses them. The first of repeated sections or keys is the one read and written.
// A missing or empty file reads as empty; lines before the first section and
// lines without "=" are kept but never match. Files may end lines with CR LF, LF
// or CR; a write puts the file back whole with CR LF, keeping every other line as
// it was, and replaces it safely (temporary file, then rename).
//
// Parsed files are cached and re-read only when their size or modification time
// changes, so many reads of a large settings file cost one parse.
#include <string>
#include <string_view>
#include <vector>

namespace vn::profile {

// The value of a key; fallback when the file, the section or the key is missing.
std::string GetString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view fallback = {});

// Writes a value, adding the key at the end of its section, the section at the
// end of the file, or the file, when missing. False when the file cannot be
// written, or when the section, key or value holds a line break (which would
// add lines of its own to the file); the old file is then untouched.
bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value);

// Removes a key (true when it was there and the file was written).
bool DeleteKey(const std::string& file, std::string_view section, std::string_view key);

// Section names in file order, as spelt in the file (repeats listed once).
std::vector<std::string> SectionNames(const std::string& file);

// Key names of a section in file order, as spelt in the file.
std::vector<std::string> KeyNames(const std::string& file, std::string_view section);

// Drops the cache (for code that changes files behind the profile's back within
// one clock tick); held writes are saved first.
void ForgetCachedFiles();

// While one lives, writes to an existing file change the cached copy only (reads
// see them) and each changed file is saved once when the outermost batch ends: a
// start-up that writes many settings puts each file back once, not per key.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
};

} // namespace vn::profile
