#pragma once
// The registry, kept as a text file in the per-user application folder
// ($XDG_CONFIG_HOME/varnel/registry.ini, by default ~/.config/varnel). Keys are
// found by the same paths as on the original platform ("Software\brantmoor\varnel5"
// under a root), names compared without regard to case and kept in the spelling
// they were created with. A key exists once created, with or without values;
// creating a key creates its parents. Every operation reads the file afresh and
// every change rewrites it through a temporary file, so two programs sharing it
// see each other's values and a failed write leaves the old file.
//
// Results follow the platform's codes: 0 success, 2 not found, 5 access denied.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vn {

enum RegistryRoot : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};

inline constexpr long kRegSuccess = 0;
inline constexpr long kRegNotFound = 2;
inline constexpr long kRegAccessDenied = 5;

// A value: a text or a 32-bit number.
using RegistryValue = std::variant<std::string, std::uint32_t>;

// The file behind the registry.
std::string RegistryFile();

namespace Registry {

bool KeyExists(RegistryRoot root, const std::string& keyPath);
// Creates the key and any missing parents.
long CreateKey(RegistryRoot root, const std::string& keyPath);
// Deletes a key that has no sub-keys, with its values.
long DeleteKey(RegistryRoot root, const std::string& keyPath);
// Sub-key names in name order; nullopt when the key does not exist.
std::optional<std::vector<std::string>> SubKeys(RegistryRoot root, const std::string& keyPath);

std::optional<RegistryValue> GetValue(RegistryRoot root, const std::string& keyPath, const std::string& name);
// Sets a value in an existing key (a missing key gives kRegNotFound).
long SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
              const RegistryValue& value);
// Deletes a value; kRegNotFound when the key or the value does not exist.
long DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name);

} // namespace Registry
} // namespace vn
