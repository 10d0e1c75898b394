#pragma once
// The settings module's use of the registry: the program key
// HKEY_CURRENT_USER\Software\brantmoor\<name>, plain operations on any key, and
// the temporary places bar of the file dialogs. Reads give empty text on any
// failure and never show a message; writes show theirs only when asked to.
#include <array>
#include <cstdint>
#include <string>

#include "Registry.h"

namespace INIutils {

// Selects and creates the program key; the result is always 0.
int SetRegistryApp(const std::string& name, bool showFailures);
std::string GetAppRegValue(const std::string& valueName);
void SetAppRegValue(const std::string& valueName, const std::string& text, bool showFailures);
// The result code of the delete as decimal text.
std::string DeleteAppRegValue(const std::string& valueName);

std::string GetRegString(vn::RegistryRoot root, const std::string& valueName, const std::string& keyPath);
// Write into a key that exists; the key is opened, not created.
void SetRegString(vn::RegistryRoot root, const std::string& valueName, const std::string& text,
                  const std::string& keyPath, bool showFailures);
void SetRegDWord(vn::RegistryRoot root, const std::string& valueName, std::uint32_t number,
                 const std::string& keyPath, bool showFailures);
// Creates the sub-key under the parent, and the parent first when it is missing.
long CreateRegKey(vn::RegistryRoot root, const std::string& subKey, const std::string& parentPath);
// Sub-key names joined by ","; empty text when the key does not open.
std::string GetRegSubKeys(vn::RegistryRoot root, const std::string& keyPath);
// 2 when the key does not open, otherwise 0 (a missing value is no failure).
long DeleteRegValue(vn::RegistryRoot root, const std::string& valueName, const std::string& keyPath);
long DeleteRegKey(vn::RegistryRoot root, const std::string& subKey, const std::string& parentPath);

// The places that the file dialogs show (a policy value; no dialog reads it on
// this platform, the values are kept for the round trip).
inline constexpr const char* kPlacesBarKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\comdlg32\\PlacesBar";
// Before a file dialog: backs the user's places up in the program key and writes
// the given ones (a drive path gets its trailing "\", in the caller's array too).
void SetPlacesBar(std::array<std::string, 5>& places);
// After the dialog: puts the backed-up places back and removes the backups. The
// PlacesBar key itself is left in place, so the user's own places are never lost.
void RestorePlacesBar();

} // namespace INIutils
