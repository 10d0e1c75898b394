/*
 * Reads and writes settings in private-profile files, one file at a time or across the system,
 * user and project files. The single-file functions all end in ReadINIValue or WriteINIValue,
 * which fill in an empty file name and resolve the path before the profile library is called.
 * VN5GetINI and VN5SetINI build the layers on top of them, taking the three paths from the
 * application globals and running inside vn::Guarded.
 */
#include "SettingsStore.h"

#include "AppGlobals.h"
#include "ProgramLog.h"
#include "QivFiles.h"
#include "platform/profile/PrivateProfile.h"

namespace INIutils {
namespace {

// Assigns through the reference, so a caller that passed an empty name keeps the default path and
// its later calls stay on that file.
std::string& DefaultWhenEmpty(std::string& file) {
    if (file.empty()) file = vn::Core().strDefaultIni;
    return file;
}

} // namespace

std::string ReadINIValue(std::string_view section, std::string_view key, std::string& file) {
    std::string value =
        vn::profile::GetString(Qivutils::ResolveFileName(DefaultWhenEmpty(file)), section, key);
    value = value.substr(0, value.find('\0'));
    if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
    return value;
}

std::string ReadINIValue(std::string_view section, std::string_view key, const std::string& file) {
    // The default path may be filled into this copy, which leaves the caller's constant name
    // untouched.
    std::string copy = file;
    return ReadINIValue(section, key, copy);
}

std::string ReadINI(std::string_view section, std::string_view key, std::string& file) {
    return ReadINIValue(section, key, file);
}

std::string ReadINI(std::string_view section, std::string_view key, const std::string& file) {
    return ReadINIValue(section, key, file);
}

int WriteINIValue(std::string_view section, std::string_view key, std::string_view value, std::string& file) {
    std::string path = Qivutils::ResolveFileName(DefaultWhenEmpty(file));
    // An empty resolved path skips both the write and the log entry.
    if (!path.empty() && !vn::profile::WriteString(path, section, key, value))
        WriteLog("Settings not written: [" + std::string(section) + "] " + std::string(key) + " in " + path);
    return 0;
}

int WriteINIValue(std::string_view section, std::string_view key, std::string_view value,
                  const std::string& file) {
    std::string copy = file;
    return WriteINIValue(section, key, value, copy);
}

int WriteINI(std::string_view section, std::string_view key, std::string_view value, std::string& file) {
    return WriteINIValue(section, key, value, file);
}

int WriteINI(std::string_view section, std::string_view key, std::string_view value,
             const std::string& file) {
    return WriteINIValue(section, key, value, file);
}

std::string GetOption(std::string_view key) {
    return ReadINI("OPTION", key, vn::Core().strDefaultIni);
}

void SaveOption(std::string_view key, std::string_view value) {
    WriteINI("OPTION", key, value, vn::Core().strDefaultIni);
}

} // namespace INIutils

namespace VN5 {
std::string VN5GetINI(std::string_view section, std::string_view key) {
    return vn::Guarded("VN5GetINI", 1448, [&] {
        const vn::AppGlobals& app = vn::App();
        std::string value;
        for (const std::string* file : {&app.strSystemIni, &app.strUserIni, &app.strProjectIni}) {
            // An empty name must be skipped here, because ReadINI would take it for the default
            // settings file and mix that file's value into the layers.
            if (file->empty()) continue;
            std::string found = INIutils::ReadINI(section, key, *file);
            // Later files overwrite earlier ones: with system "A", user empty and project "C",
            // value goes "A", "A", "C".
            if (!found.empty()) value = std::move(found);
        }
        // A Windows path of another installation: the same path on this machine, when it is there.
        if (Qivutils::StartsWithDrive(value) && Qivutils::FileHasData(value.substr(2))) value.erase(0, 2);
        return value;
    });
}

void VN5SetINI(std::string_view section, std::string_view key, std::string_view value, std::int32_t level) {
    vn::Guarded("VN5SetINI", 1449, [&] {
        const vn::AppGlobals& app = vn::App();
        // Without the empty test, a project-level write with no project open would land in the
        // default settings file.
        if (level == ProjectLevel && !app.strProjectIni.empty())
            INIutils::WriteINI(section, key, value, app.strProjectIni);
        if (level == ProjectLevel || level == UserLevel)
            INIutils::WriteINI(section, key, value, app.strUserIni);
        // A level outside 0 to 2 matches none of the three tests and writes nothing.
        if (level >= ProjectLevel && level <= SystemLevel)
            INIutils::WriteINI(section, key, value, app.strSystemIni);
    });
}

} // namespace VN5
