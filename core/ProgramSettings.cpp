#include "ProgramSettings.h"

#include "AppFolders.h"
#include "AppGlobals.h"
#include "ProgramLog.h"
#include "ProjectFileNames.h"
#include "QivFiles.h"
#include "SettingsStore.h"
#include "VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/TesselHost.h"
#include "platform/profile/PrivateProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace vn::settings {
namespace {

using VN5::ProjectLevel;
using VN5::SystemLevel;
using VN5::UserLevel;

// How a settings text becomes a number: the whole text must be the number, or
// the number the text begins with (0 when none).
enum class Conversion { Strict, Leading };

std::optional<double> NumberOf(const std::string& text, Conversion conversion) {
    if (conversion == Conversion::Leading) return vb::Val(text);
    return vb::ParseNumber(text);
}

std::optional<bool> FlagOf(const std::string& text) {
    if (vb::EqualsNoCase(vb::Trim(text), "True")) return true;
    if (vb::EqualsNoCase(vb::Trim(text), "False")) return false;
    if (std::optional<double> n = vb::ParseNumber(text)) return *n != 0;
    return std::nullopt;
}

std::optional<std::int16_t> Int16Of(const std::string& text, Conversion conversion) {
    std::optional<double> n = NumberOf(text, conversion);
    if (!n) return std::nullopt;
    double whole = vb::RoundHalfEven(*n);
    if (!(whole >= -32768 && whole <= 32767)) return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

std::optional<float> SingleOf(const std::string& text, Conversion conversion) {
    std::optional<double> n = NumberOf(text, conversion);
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*n);
}

std::optional<double> DoubleOf(const std::string& text, Conversion conversion) {
    return NumberOf(text, conversion);
}

std::string FlagText(bool flag) {
    return flag ? "True" : "False";
}
std::string NumberText(std::int16_t value) {
    return std::to_string(value);
}
std::string NumberText(float value) {
    return vb::NumberText(vb::RoundSignificant(value, 7));
}
std::string NumberText(double value) {
    return vb::NumberText(value);
}

std::string ReplaceAll(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// One layered read with its default: an empty value takes the default text,
// which is written back at the row's level.
std::string ReadOrDefault(std::string_view section, std::string_view key, std::string_view defaultText,
                          std::int32_t level) {
    std::string value = VN5::VN5GetINI(section, key);
    if (!value.empty()) return value;
    VN5::VN5SetINI(section, key, defaultText, level);
    return std::string(defaultText);
}

// Converts a read value into its field; a value that is not of the field's type
// leaves the default in the field and says so in the log.
template <class T, class Convert>
void ReadInto(T& field, std::string_view section, std::string_view key, std::string_view defaultText,
              std::int32_t level, Convert convert) {
    std::string value = ReadOrDefault(section, key, defaultText, level);
    if (auto converted = convert(value)) {
        field = *converted;
        return;
    }
    field = *convert(std::string(defaultText));
    INIutils::WriteLog("LoadSettings: [" + std::string(section) + "] " + std::string(key) + "=" + value +
                       " cannot be read; the default " + std::string(defaultText) + " is used");
}

void Read(bool& f, std::string_view s, std::string_view k, std::string_view d, std::int32_t level) {
    ReadInto(f, s, k, d, level, FlagOf);
}
void Read(std::int16_t& f, std::string_view s, std::string_view k, std::string_view d, std::int32_t level,
          Conversion c = Conversion::Strict) {
    ReadInto(f, s, k, d, level, [c](const std::string& t) { return Int16Of(t, c); });
}
void Read(float& f, std::string_view s, std::string_view k, std::string_view d, std::int32_t level) {
    ReadInto(f, s, k, d, level, [](const std::string& t) { return SingleOf(t, Conversion::Strict); });
}
void Read(double& f, std::string_view s, std::string_view k, std::string_view d, std::int32_t level,
          Conversion c = Conversion::Strict) {
    ReadInto(f, s, k, d, level, [c](const std::string& t) { return DoubleOf(t, c); });
}

void ReadGrid(GridSettings& g, std::string_view section, std::int32_t level, bool onOffSetting) {
    Read(g.bDoText, section, "bDoText", "True", level);
    if (onOffSetting) Read(g.bDoGrid, section, "bDoGrid", "True", level);
    Read(g.iGridFlag, section, "iGridFlag", "2", level);
    Read(g.sGridSizeE, section, "sGridSizeE", "0", level);
    Read(g.sGridSizeN, section, "sGridSizeN", "0", level);
    Read(g.sTextSize, section, "sTextSize", "10", level);
    Read(g.sTickSizeE, section, "sTickSizeE", "10", level);
    Read(g.sTickSizeN, section, "sTickSizeN", "15", level);
    Read(g.iColour, section, "iColour", "8", level);
}

void ReadBackdrop(EcwSettings& ecw) {
    ecw.sURL = VN5::VN5GetINI("ECWSETTINGS", "sURL");
    if (ecw.sURL.empty()) {
        ecw.sURL = " ";
        VN5::VN5SetINI("ECWSETTINGS", "sURL", ecw.sURL, ProjectLevel);
        ecw.bFileOpen = false;
    }
    Read(ecw.iShow, "ECWSETTINGS", "iShow", "0", ProjectLevel);
    if (!Qivutils::FileHasData(ecw.sURL)) ecw.iShow = 0;
}

void ReadModel(ModelSettings& m) {
    const char* s = "Model";
    Read(m.bTRI, s, "bTRI", "False", ProjectLevel);
    Read(m.bTRIhidden, s, "bTRIhidden", "False", ProjectLevel);
    Read(m.bCont, s, "bCont", "False", ProjectLevel);
    Read(m.dMinContour, s, "dMinContour", ".5", ProjectLevel);
    Read(m.dMajContour, s, "dMajContour", "1", ProjectLevel);
    Read(m.lMinColor, s, "lMinColor", "1", ProjectLevel);
    Read(m.lMajColor, s, "lMajColor", "2", ProjectLevel);
    Read(m.lTriColor, s, "lTriColor", "3", ProjectLevel);
    Read(m.lTriHiddenColor, s, "lTriHiddenColor", "4", ProjectLevel);
    Read(m.dSmooth, s, "dSmooth", "0", ProjectLevel);
    // Without a surface model there is nothing to show.
    if (!Qivutils::FileHasData(App().strSurfaceFile)) m.bTRI = m.bCont = false;
    m.strRanges = ReplaceAll(ReadOrDefault(s, "strRanges", "", ProjectLevel), '|', '\r');
    Read(m.iContMethod, s, "iContMethod", "1", ProjectLevel);
    Read(m.iNumContourBands, s, "iNumContourBands", "10", ProjectLevel);
    Read(m.iModelMethod, s, "iModelMethod", "0", ProjectLevel);
    Read(m.iFlow, s, "iFlow", "0", ProjectLevel);
    Read(m.iIsoEdges, s, "iIsoEdges", "1", ProjectLevel);
    Read(m.dBulk, s, "dBulk", "0", ProjectLevel);
    Read(m.dMargin, s, "dMargin", "0.5", ProjectLevel);
    if (App().Tessel) App().Tessel->SetSetting(TesselHost::kFrameMarginFactor, m.dMargin);
    // The surface shown (a platform made with a boundary, the difference model)
    // is the project's: a save and reopen shows it again.
    Read(m.iSurface, s, "iSurface", "0", ProjectLevel);
}

void ReadDisplay(UserSettings& u) {
    Read(u.iConstructionTextSize, "Display", "ConstructionTextSize", "8", UserLevel, Conversion::Leading);
    Read(u.iConstructionColour, "Display", "ConstructionColour", "12", UserLevel, Conversion::Leading);
}

void ReadPointsAndCursor(UserSettings& u) {
    Read(u.iSurveyPointStyle, "DISPLAY", "SurveyPointStyle", "3", ProjectLevel, Conversion::Leading);
    Read(u.dSurveyPointSize, "DISPLAY", "SurveyPointSize", "0.1", ProjectLevel, Conversion::Leading);
    Read(u.iCursorCrossSize, "DISPLAY", "CursorCrossSize", "20", ProjectLevel, Conversion::Leading);
    Read(u.iCursorPickBoxSize, "DISPLAY", "CursorPickBoxSize", "10", ProjectLevel, Conversion::Leading);
    Read(u.iShowScale, "DISPLAY", "iShowScale", "1", UserLevel, Conversion::Leading);
}

// Entries whose file has gone keep what they held.
void ReadRecentFiles(std::array<std::string, 11>& entries, std::string_view section) {
    for (int n = 1; n <= 10; ++n) {
        std::string path = VN5::VN5GetINI(section, std::to_string(n));
        if (!path.empty() && Qivutils::FileHasData(path)) entries[static_cast<std::size_t>(n)] = path;
    }
}

void ReadDrawingSettings() {
    std::string supportPath = ReadOrDefault("General", "SupportPath", "", UserLevel);
    CADctrl* cad = App().pCAD;
    if (cad)
        if (CADDocument* drawing = cad->GetVD()) drawing->SetSupportPath(supportPath);
    double printScale = 0;
    Read(printScale, "GENERAL", "PRINTSCALE", "200", ProjectLevel);
    if (cad) cad->PaperSpace().SetPrintingScale(printScale);
}

std::string DataRootDefault() {
    if (const char* data = std::getenv("VARNEL_DATA"); data && *data) return data;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Varnel";
}

// The system settings file: the one master.ini names when both hold data.
std::string SystemIniPath() {
    std::string master = AppFolder() + "/master.ini";
    if (!Qivutils::FileHasData(master)) return DefaultIniPath();
    std::string named = INIutils::ReadINI("Varnel", "ini", master);
    return Qivutils::FileHasData(named) ? named : DefaultIniPath();
}

void SettleFiles() {
    AppGlobals& app = App();
    app.strAppPath = ProgramFolder();
    app.strSystemIni = SystemIniPath();
    app.strUserIni = VN5::VN5GetINI("USER", "inifile");
    if (app.strUserIni.empty()) app.strUserIni = AppFolder() + "/user.ini";
    app.strMyData = VN5::VN5GetINI("FOLDERS", "MYDATA");
    if (app.strMyData.empty()) app.strMyData = DataRootDefault();
    Core().strDefaultIni = DefaultIniPath();
}

void ReadEverySetting() {
    AppGlobals& app = App();
    ProjectSettings& project = app.ProjectSettings;
    UserSettings& user = app.UserSettings;
    ReadBackdrop(project.EcwSettings);
    ReadGrid(user.ScreenGrid, "SCREENGRIDSETTINGS", UserLevel, true);
    ReadGrid(project.PlotGrid, "PLOTGRIDSETTINGS", ProjectLevel, false);
    Read(project.dPrismOffset, "DIAMOND", "dPrismOffset", "0.08", ProjectLevel);
    Read(project.dPrismHt, "DIAMOND", "dPrismHt", "0.3", ProjectLevel);
    Read(project.dCantWidth, "DIAMOND", "dCantWidth", "1.5", ProjectLevel);
    ReadDisplay(user);
    ReadModel(project.ModelSettings);
    ReadPointsAndCursor(user);
    Core().strDefaultPrintScales =
        ReadOrDefault("General", "DefaultPrintScales", "50,100,200,250,500,1000", UserLevel);
    ReadOrDefault("fraExport", "XYZOrder", "P,E,N,Z,C", SystemLevel);
    ReadOrDefault("fraExport", "XYZSep", "0", SystemLevel);
    ReadOrDefault("fraExport", "XYZdp", "3", SystemLevel);
    if (VN5::VN5GetINI("DWGExportOptions", "HasBeenUpdated").empty()) {
        MigrateDWGExportOptions();
        VN5::VN5SetINI("DWGExportOptions", "HasBeenUpdated", "1", SystemLevel);
    }
    ReadRecentFiles(user.strMRU, "MRU");
    ReadRecentFiles(user.strDataMRU, "DATAMRU");
    ReadDrawingSettings();
}

// Writers of SaveSettings, each value in its settings text form.
void Write(std::string_view s, std::string_view k, bool v, std::int32_t level) {
    VN5::VN5SetINI(s, k, FlagText(v), level);
}
template <class Number> void Write(std::string_view s, std::string_view k, Number v, std::int32_t level) {
    VN5::VN5SetINI(s, k, NumberText(v), level);
}

void WriteGrid(const GridSettings& g, std::string_view section, std::int32_t level, bool onOffSetting) {
    Write(section, "bDoText", g.bDoText, level);
    if (onOffSetting) Write(section, "bDoGrid", g.bDoGrid, level);
    Write(section, "iGridFlag", g.iGridFlag, level);
    Write(section, "sGridSizeE", g.sGridSizeE, level);
    Write(section, "sGridSizeN", g.sGridSizeN, level);
    Write(section, "sTextSize", g.sTextSize, level);
    Write(section, "sTickSizeE", g.sTickSizeE, level);
    Write(section, "sTickSizeN", g.sTickSizeN, level);
    Write(section, "iColour", g.iColour, level);
}

void WriteModel(const ModelSettings& m) {
    const char* s = "MODEL";
    Write(s, "bTRI", m.bTRI, ProjectLevel);
    Write(s, "bTRIhidden", m.bTRIhidden, ProjectLevel);
    Write(s, "bCont", m.bCont, ProjectLevel);
    Write(s, "dMinContour", m.dMinContour, ProjectLevel);
    Write(s, "dMajContour", m.dMajContour, ProjectLevel);
    Write(s, "lMinColor", m.lMinColor, ProjectLevel);
    Write(s, "lMajColor", m.lMajColor, ProjectLevel);
    Write(s, "dSmooth", m.dSmooth, ProjectLevel);
    Write(s, "lTriColor", m.lTriColor, ProjectLevel);
    Write(s, "lTriHiddenColor", m.lTriHiddenColor, ProjectLevel);
    VN5::VN5SetINI(s, "strRanges", ReplaceAll(m.strRanges, '\r', '|'), ProjectLevel);
    Write(s, "iContMethod", m.iContMethod, ProjectLevel);
    Write(s, "iNumContourBands", m.iNumContourBands, ProjectLevel);
    Write(s, "iModelMethod", m.iModelMethod, ProjectLevel);
    Write(s, "iFlow", m.iFlow, ProjectLevel);
    Write(s, "dBulk", m.dBulk, ProjectLevel);
    Write(s, "dMargin", m.dMargin, ProjectLevel);
    Write(s, "iIsoEdges", m.iIsoEdges, ProjectLevel);
    Write(s, "iSurface", m.iSurface, ProjectLevel);
}

// The DWG export options of the system settings file: the options shared by
// every export, and one entry per export key.
struct DwgExportOptions {
    std::vector<std::string> common;
    std::vector<std::string> entries;
};

std::string NameOf(const std::string& line) {
    return line.substr(0, line.find('='));
}

DwgExportOptions ReadDwgExportOptions(int file) {
    DwgExportOptions options;
    std::string line;
    bool inSection = false;
    while (Qivutils::ReadTextLine(file, line)) {
        if (!inSection) {
            inSection = line == "[DWGExportOptions]";
            continue;
        }
        if (line.starts_with("[")) break;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        if (name == "bBreakContours" || name == "bJoinContours" || name == "ColourByLayer" ||
            name == "bMake2D" || name == "Version")
            options.common.push_back(line);
        else if (name != "LayerTable" && name != "LayerTableList" && eq + 1 < line.size())
            options.entries.push_back(line);
    }
    return options;
}

// A name that is a plain file name part (no folders, not "." or "..").
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

std::string DefaultIniPath() {
    return AppFolder() + "/" + vn::project::kSettingsFile;
}

// Settings are read and written key by key: inside a write batch each
// settings file is put back once, not once a key (hundreds of whole-file
// rewrites a project opened or saved).
void LoadSettings() {
    Guarded("LoadSettings", 967, [] {
        const vn::profile::WriteBatch writtenOnce;
        SettleFiles();
        ReadEverySetting();
        SaveSettings();
    });
}

void SaveSettings() {
    Guarded("SaveSettings", 964, [] {
        const vn::profile::WriteBatch writtenOnce;
        const AppGlobals& app = App();
        const ProjectSettings& project = app.ProjectSettings;
        VN5::VN5SetINI("ECWSETTINGS", "sURL", project.EcwSettings.sURL, ProjectLevel);
        Write("ECWSETTINGS", "iShow", project.EcwSettings.iShow, ProjectLevel);
        WriteGrid(app.UserSettings.ScreenGrid, "SCREENGRIDSETTINGS", UserLevel, true);
        WriteGrid(project.PlotGrid, "PLOTGRIDSETTINGS", ProjectLevel, false);
        Write("DIAMOND", "dPrismOffset", project.dPrismOffset, ProjectLevel);
        Write("DIAMOND", "dPrismHt", project.dPrismHt, ProjectLevel);
        Write("DIAMOND", "dCantWidth", project.dCantWidth, ProjectLevel);
        WriteModel(project.ModelSettings);
        Write("DISPLAY", "iShowScale", app.UserSettings.iShowScale, UserLevel);
        VN5::VN5SetINI("GENERAL", "DefaultPrintScales", Core().strDefaultPrintScales, UserLevel);
        if (app.pCAD)
            Write("GENERAL", "PRINTSCALE", app.pCAD->PaperSpace().SetPrintingScale(-1), ProjectLevel);
    });
}

void MigrateDWGExportOptions() {
    int file = Qivutils::OpenFile(App().strSystemIni, Qivutils::InputNotEmpty, true);
    if (file < 0) return;
    DwgExportOptions options = ReadDwgExportOptions(file);
    Qivutils::CloseFile(file);
    if (options.entries.empty()) return;
    // On a first start the data root may not exist yet: make it too, so the
    // options are not lost (HasBeenUpdated is written whatever happens here).
    std::string folder = App().strMyData + "/DWGExportSettings";
    std::error_code ec;
    std::filesystem::create_directories(Qivutils::NativePath(folder), ec);
    for (const std::string& entry : options.entries) {
        std::string name = NameOf(entry);
        if (!IsPlainName(name)) continue;
        std::string text = "[" + name + "]\r\n\r\n";
        for (const std::string& line : options.common) text += line + "\r\n";
        text += entry + "\r\n";
        Qivutils::ReplaceFileContents(folder + "/" + name + "_DWGExport.txt", text);
    }
}

std::string GetFromINI(std::string_view section, std::string_view key, std::int32_t level,
                       std::string_view defaultValue) {
    return Guarded("GetFromINI", 965, [&] {
        std::string value = VN5::VN5GetINI(section, key);
        if (!value.empty()) return value;
        VN5::VN5SetINI(section, key, defaultValue, level);
        return std::string(defaultValue);
    });
}

namespace {

// Drops the drive letter of every value that starts with one.
void DropDriveLetters(const std::string& file) {
    for (const std::string& section : profile::SectionNames(file))
        for (const std::string& key : profile::KeyNames(file, section)) {
            std::string value = profile::GetString(file, section, key);
            if (!Qivutils::StartsWithDrive(value)) continue;
            std::string changed = value.substr(2);
            profile::WriteString(file, section, key, changed);
            INIutils::WriteLog("ModifyIniFilepaths: " + file + " [" + section + "] " + key + ": " + value +
                               " -> " + changed);
        }
}

} // namespace

void ModifyIniFilepaths() {
    Guarded("ModifyIniFilepaths", 966, [] {
        std::string file = DefaultIniPath();
        if (!Qivutils::FileHasData(file)) return;
        DropDriveLetters(file);
        std::string user = INIutils::ReadINI("USER", "inifile", file);
        if (user.empty() || !Qivutils::FileHasData(user)) return;
        DropDriveLetters(Qivutils::ResolveFileName(user));
    });
}

} // namespace vn::settings
