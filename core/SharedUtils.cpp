#include "SharedUtils.h"

#include "Messages.h"
#include "QivFiles.h"
#include "QivText.h"
#include "SettingsStore.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace INIutils {

std::string ChangeExtension(std::string_view path, std::string_view extension) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string(path);
    std::string out(path.substr(0, dot));
    if (!extension.empty()) out.append(".").append(extension);
    return out;
}

std::string TrimAtNull(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace INIutils

namespace VN5 {

std::vector<std::string> TextViewerCommand(const std::string& path) {
    if (!Qivutils::FileHasData(path)) return {};
    std::string viewer = INIutils::GetOption("txtDefaultProg");
    if (!viewer.empty() && !Qivutils::FileHasData(viewer)) viewer.clear();
    if (viewer.empty()) return {kDefaultTextViewer, Qivutils::NativePath(path)};
    return {Qivutils::NativePath(viewer), Qivutils::NativePath(path)};
}

void myNotepad(const std::string& path) {
    vn::Guarded("myNotepad", 1433, [&] {
        std::vector<std::string> command = TextViewerCommand(path);
        // The file is written whole: a viewer that cannot be started (none
        // installed, as on a machine without a desktop) is the set-up's, not a
        // fault of the program, and the user is told where the file is.
        if (!command.empty() && !Qivutils::StartProgram(command))
            ShowMessage("Cannot start " + command[0] + " to show " + path + " (the file is written)");
    });
}

std::string userID() {
    return vn::Guarded("userID", 1455, []() -> std::string {
        struct passwd entry {};
        struct passwd* found = nullptr;
        char buffer[1024];
        if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
            return found->pw_name;
        const char* user = std::getenv("USER");
        return user ? user : "";
    });
}

std::string GetGridComboValue(std::string_view comboList, std::string_view text) {
    return vn::Guarded("GetGridComboValue", 1440, [&]() -> std::string {
        if (text.empty()) return {};
        int position = Qivutils::InStrNoCase(comboList, text);
        if (position == 0) return {};
        std::size_t at = static_cast<std::size_t>(position - 1);
        std::size_t hash = comboList.substr(0, at + 1).rfind('#');
        if (hash == std::string_view::npos) return {};
        // The text must stand after "#<code>;": found inside a code, the list is unusable.
        if (at < hash + 2) vn::Raise(5);
        return std::string(comboList.substr(hash + 1, at - hash - 2));
    });
}

} // namespace VN5
