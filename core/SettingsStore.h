#pragma once
// The settings store: three private-profile files read by section and key,
// the most specific non-empty value winning (system, then user, then project),
// and written at a level that decides which files receive the value.
#include <cstdint>
#include <string>
#include <string_view>

namespace INIutils {

// Longest value a read returns (the old reader's buffer held 2047 characters).
inline constexpr std::size_t kMaxValueLength = 2047;

// One file. An empty file name stands for the default settings file
// (Core().strDefaultIni), and the caller's variable receives that path. A
// missing file, section or key reads as empty text; the value is cut at its
// first NUL and at kMaxValueLength characters.
std::string ReadINIValue(std::string_view section, std::string_view key, std::string& file);
std::string ReadINIValue(std::string_view section, std::string_view key, const std::string& file);
std::string ReadINI(std::string_view section, std::string_view key, std::string& file);
std::string ReadINI(std::string_view section, std::string_view key, const std::string& file);
// Writes one value, creating the key, its section or the file. Always 0; a file
// that cannot be written is noted in the program log.
int WriteINIValue(std::string_view section, std::string_view key, std::string_view value, std::string& file);
int WriteINIValue(std::string_view section, std::string_view key, std::string_view value,
                  const std::string& file);
int WriteINI(std::string_view section, std::string_view key, std::string_view value, std::string& file);
int WriteINI(std::string_view section, std::string_view key, std::string_view value, const std::string& file);

// The options window's values: section "OPTION" of the default settings file.
std::string GetOption(std::string_view key);
void SaveOption(std::string_view key, std::string_view value);

} // namespace INIutils

namespace VN5 {

// Which files a layered write reaches: the level's own file and every more
// general one. A write never touches a more specific file.
enum SettingLevel : std::int32_t {
    ProjectLevel = 0, // project file (when there is one), user file, system file
    UserLevel = 1,    // user file, system file
    SystemLevel = 2,  // system file
};

// The layered read. An empty value in a more specific file never hides a value
// of a more general one. A path value with a drive letter ("C:\Data\lib.LIB")
// loses the drive when a file with data is there without it; otherwise it stays
// as read.
std::string VN5GetINI(std::string_view section, std::string_view key);
// The layered write.
void VN5SetINI(std::string_view section, std::string_view key, std::string_view value, std::int32_t level);

} // namespace VN5
