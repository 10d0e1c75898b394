/*
 * Offers the settings code text-based access to the registry and swaps the places bar around a
 * file dialog. SetRegistryApp selects the program key, and the App functions then pass that key to
 * the general ones below them. Both setters end in one local SetValue, which decides whether a
 * failure is shown. SetPlacesBar and RestorePlacesBar work as a pair and keep their backups in the
 * program key, so that key must exist beforehand and stay selected between the two calls.
 */
#include "RegistrySettings.h"

#include <filesystem>
#include <system_error>

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VnError.h"

namespace INIutils {
namespace {

constexpr std::size_t kValueBuffer = 2048; // a text value with its NUL must fit
// The program key selected by SetRegistryApp, kept with the core's values.
std::string& ProgramKey() {
    // Returned by reference because SetRegistryApp assigns the selection through it.
    return vn::Core().strRegistryApp;
}

std::string ProgramName() {
    // With the error code the call does not throw; a link that cannot be read leads to the fixed
    // name instead.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("VN51") : exe.stem().string();
}

// The text follows ".cRegistry" directly, without a blank, as in "VN51.cRegistryFailed to Open
// Section: ...".
void ShowRegistryFailure(const std::string& text) {
    VN5::ShowMessage(ProgramName() + ".cRegistry" + text, vb::OKOnly, vn::kProgramTitle);
}

void SetValue(vn::RegistryRoot root, const std::string& valueName, const vn::RegistryValue& value,
              const std::string& keyPath, bool showFailures) {
    // Checked first so that a missing key gets its own message. A bare root passes this check but
    // holds no values, so a write to it ends in the second message.
    if (!vn::Registry::KeyExists(root, keyPath)) {
        if (showFailures)
            ShowRegistryFailure("Failed to Open Section: " + keyPath + "\r\n" + vn::Err().Description);
        return;
    }
    if (vn::Registry::SetValue(root, keyPath, valueName, value) != vn::kRegSuccess && showFailures)
        ShowRegistryFailure("Failed to create registry Key: '" + keyPath);
}

std::string PlaceName(int i) {
    return "Place" + std::to_string(i);
}

bool BeginsWithDrive(const std::string& place) {
    // Needs a character, a colon and a backslash: "C:\" qualifies, "C:" and "MyComputer" do not.
    return place.size() >= 3 && place.compare(1, 2, ":\\") == 0;
}

} // namespace

int SetRegistryApp(const std::string& name, bool showFailures) {
    // Assigned before the key is created, so the selection changes even when creation fails.
    ProgramKey() = "Software\\brantmoor\\" + name;
    const bool created =
        vn::Registry::CreateKey(vn::HKEY_CURRENT_USER, "Software\\brantmoor\\") == vn::kRegSuccess &&
        vn::Registry::CreateKey(vn::HKEY_CURRENT_USER, ProgramKey()) == vn::kRegSuccess;
    if (!created && showFailures) ShowRegistryFailure("Failed to create registry Key: 'Software\\");
    return 0;
}

std::string GetAppRegValue(const std::string& valueName) {
    return GetRegString(vn::HKEY_CURRENT_USER, valueName, ProgramKey());
}

void SetAppRegValue(const std::string& valueName, const std::string& text, bool showFailures) {
    SetRegString(vn::HKEY_CURRENT_USER, valueName, text, ProgramKey(), showFailures);
}

std::string DeleteAppRegValue(const std::string& valueName) {
    return std::to_string(DeleteRegValue(vn::HKEY_CURRENT_USER, valueName, ProgramKey()));
}

std::string GetRegString(vn::RegistryRoot root, const std::string& valueName, const std::string& keyPath) {
    const auto value = vn::Registry::GetValue(root, keyPath, valueName);
    if (!value) return {};
    // A number reads as unsigned decimal text.
    if (const auto* number = std::get_if<std::uint32_t>(&*value)) return std::to_string(*number);
    const std::string& text = std::get<std::string>(*value);
    // The size test counts the closing NUL: 2047 characters make 2048 and fit, 2048 characters
    // read as empty rather than cut short. A text that fits ends at its first embedded NUL.
    return text.size() + 1 > kValueBuffer ? std::string() : text.substr(0, text.find('\0'));
}

void SetRegString(vn::RegistryRoot root, const std::string& valueName, const std::string& text,
                  const std::string& keyPath, bool showFailures) {
    SetValue(root, valueName, text, keyPath, showFailures);
}

void SetRegDWord(vn::RegistryRoot root, const std::string& valueName, std::uint32_t number,
                 const std::string& keyPath, bool showFailures) {
    SetValue(root, valueName, number, keyPath, showFailures);
}

long CreateRegKey(vn::RegistryRoot root, const std::string& subKey, const std::string& parentPath) {
    // Creating a key creates its missing parents with it.
    return vn::Registry::CreateKey(root, parentPath + "\\" + subKey);
}

std::string GetRegSubKeys(vn::RegistryRoot root, const std::string& keyPath) {
    const auto names = vn::Registry::SubKeys(root, keyPath);
    std::string joined;
    // A missing key and a key without sub-keys both give empty text here.
    if (!names) return joined;
    for (const std::string& name : *names) joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

long DeleteRegValue(vn::RegistryRoot root, const std::string& valueName, const std::string& keyPath) {
    if (!vn::Registry::KeyExists(root, keyPath)) return vn::kRegNotFound;
    // The result is not passed on, so a value that was not there still gives 0.
    vn::Registry::DeleteValue(root, keyPath, valueName);
    return vn::kRegSuccess;
}

long DeleteRegKey(vn::RegistryRoot root, const std::string& subKey, const std::string& parentPath) {
    // Goes one level at a time: a key that still has sub-keys gives kRegAccessDenied.
    return vn::Registry::DeleteKey(root, parentPath + "\\" + subKey);
}

void SetPlacesBar(std::array<std::string, 5>& places) {
    // SetRegString writes only into existing keys, and the calls below would fail without a
    // message.
    vn::Registry::CreateKey(vn::HKEY_CURRENT_USER, kPlacesBarKey);
    // Backups left by a dialog that was not followed by a restore are the user's places: put them back first.
    for (int i = 0; i < 5; ++i) {
        const std::string backup = GetAppRegValue(PlaceName(i));
        if (!backup.empty()) SetRegString(vn::HKEY_CURRENT_USER, PlaceName(i), backup, kPlacesBarKey, false);
    }
    // Runs after the loop above, so that a place left by an earlier dialog does not overwrite the
    // backup in the program key. Empty places get no backup.
    for (int i = 0; i < 5; ++i) {
        const std::string own = GetRegString(vn::HKEY_CURRENT_USER, PlaceName(i), kPlacesBarKey);
        if (!own.empty()) SetAppRegValue(PlaceName(i), own, false);
    }
    for (int i = 0; i < 5; ++i) {
        std::string& place = places[static_cast<std::size_t>(i)];
        // BeginsWithDrive guarantees three characters, so back() has something to read. "C:\Data"
        // becomes "C:\Data\", while "D:\" stays.
        if (BeginsWithDrive(place) && place.back() != '\\') place += '\\';
        SetRegString(vn::HKEY_CURRENT_USER, PlaceName(i), place, kPlacesBarKey, false);
    }
}

void RestorePlacesBar() {
    for (int i = 0; i < 5; ++i) {
        const std::string backup = GetAppRegValue(PlaceName(i));
        // No backup means there is nothing to put back, so the dialog's value is removed instead
        // of being left behind.
        if (backup.empty())
            DeleteRegValue(vn::HKEY_CURRENT_USER, PlaceName(i), kPlacesBarKey);
        else
            SetRegString(vn::HKEY_CURRENT_USER, PlaceName(i), backup, kPlacesBarKey, false);
        // Must follow the restore. A backup that stayed would be taken by the next SetPlacesBar
        // for one left without a restore.
        DeleteAppRegValue(PlaceName(i));
    }
}

} // namespace INIutils
