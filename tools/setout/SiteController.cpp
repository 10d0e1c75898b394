/*
 * Lays out the folders and ini files of a site controller program and formats the point lines for
 * it. The path functions join plain strings and expect a root that ends in a separator, as
 * GetDataRoot gives it when the setting is filled. CreateSite and CreateWorkOrder make folders
 * first and then write fixed key tables into them. WriteSendSettings replaces some of the work
 * order's keys, so it has to run after CreateWorkOrder.
 */
#include "SiteController.h"

#include "SetoutPoints.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/SettingsStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace vn::setout::scs {

namespace {

struct Key {
    const char* section;
    const char* key;
    const char* value;
};

const Key kSiteKeys[] = {{"Units", "Distance", "0"},      {"Units", "Angle", "0"},
                         {"Units", "Azimuth", "0"},       {"Units", "StationFormat", "2"},
                         {"Units", "GridDirection", "1"}, {"Display", "CoordsAreNorthEast", "0"},
                         {"System", "CodePage", "0"}};

const Key kWorkOrderKeys[] = {{"DesignData", "TopGradeFolder", ""},    {"DesignData", "SubGradeFolder", ""},
                              {"DesignData", "DesignFoldersSet", "1"}, {"Tracking", "Task", "1"},
                              {"Tracking", "ClosedState", "1"},        {"Tracking", "Priority", "0"}};

// The backsight shares the station's X and Z and has a Y of 10 against 5, so the line between the
// two runs along Y.
const Key kAllSitesKeys[] = {
    {"TsSetup", "AdjustHA", "0.0000000000"},       {"TsSetup", "StationLocX", "5.000000"},
    {"TsSetup", "StationLocY", "5.000000"},        {"TsSetup", "StationLocZ", "2.0000000000"},
    {"TsSetup", "BacksightLocX", "5.0000000000"},  {"TsSetup", "BacksightLocY", "10.0000000000"},
    {"TsSetup", "BacksightLocZ", "2.0000000000"},  {"TsSetup", "StationName", "InstrumentPt1"},
    {"TsSetup", "BacksightName", "InstrumentPt2"}, {"TsSetup", "Valid", "1"}};

// The array length is deduced from the argument, so a key added to a table is written without a
// count to keep up.
template <size_t N> void WriteKeys(const Key (&keys)[N], const std::string& file) {
    for (const Key& k : keys) INIutils::WriteINI(k.section, k.key, k.value, file);
}

// The folder and any missing parent (the data root itself may be new); errors ignored.
void MakeFolders(const std::string& path) {
    std::error_code ignored;
    fs::create_directories(path, ignored);
}

void CreateEmptyFile(const std::string& path) {
    // Opening for output would empty an existing file, hence the test. The unnamed stream closes
    // at once and leaves a file of length 0.
    if (!fs::exists(path)) std::ofstream(path, std::ios::binary);
}

} // namespace

std::string GetDataRoot() {
    std::string root = VN5::VN5GetINI("SCS900", "DataRoot");
    // The setting /data becomes /data/, and a root ending in either slash is kept. An empty
    // setting stays empty, which makes the paths relative to the current folder.
    if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
    return root;
}

std::vector<std::string> SubFolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder sets the error, so the loop does not start. An empty name is read as the
    // current folder, to match an empty root. The increment sets the error afresh, so an entry
    // whose type cannot be read is left out and the listing goes on.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_directory(error)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

std::vector<std::string> Sites(const std::string& root) {
    return SubFolders(root);
}

std::vector<std::string> WorkOrders(const std::string& root, const std::string& site) {
    return SubFolders(SiteFolder(root, site) + "/Work Orders");
}

std::string SiteFolder(const std::string& root, const std::string& site) {
    return root + site;
}

std::string WorkOrderFolder(const std::string& root, const std::string& site, const std::string& workOrder) {
    return SiteFolder(root, site) + "/Work Orders/" + workOrder;
}

std::string DesignFolder(const std::string& root, const std::string& site, const std::string& workOrder) {
    return SiteFolder(root, site) + "/Designs/" + workOrder;
}

void CreateSite(const std::string& root, const std::string& site) {
    const std::string folder = SiteFolder(root, site);
    for (const std::string& path : {folder + "/Work Orders", folder + "/Designs"}) MakeFolders(path);
    WriteKeys(kSiteKeys, folder + "/Site.ini");
}

void CreateWorkOrder(const std::string& root, const std::string& site, const std::string& workOrder) {
    const std::string folder = WorkOrderFolder(root, site, workOrder);
    // Making Output also makes the work order folder above it, which the ini file needs.
    MakeFolders(folder + "/Output");
    WriteKeys(kWorkOrderKeys, folder + "/WorkOrder.ini");
    CreateEmptyFile(folder + "/Output/" + workOrder + "-Record.txt");
    CreateEmptyFile(folder + "/Output/" + workOrder + "-Report.txt");
}

void WriteAllSites(const std::string& root, const std::string& site, const std::string& workOrder) {
    // One file in the root serves all sites, so a later call replaces the last open site and work
    // order.
    const std::string file = root + "allsites.ini";
    INIutils::WriteINI("General", "LastOpenSite", site, file);
    INIutils::WriteINI("General", "LastOpenWO", workOrder, file);
    WriteKeys(kAllSitesKeys, file);
    INIutils::WriteINI("TsSetup", "SiteName", site, file);
    INIutils::WriteINI("TsSetup", "InstrumentHeight", "1.500000", file);
    INIutils::WriteINI("TotalStation", "TracklightState", "0", file);
}

// Point 1 with code PEG and instrument cell 10.000,20.000,1.500 gives
// 1_PEG,10.000,20.000,1.500,PEG. The cell brings its own commas and so fills three columns. With
// no row ticked the text is empty.
std::string PointsText(const std::vector<SetoutRow>& rows) {
    std::string text;
    for (const SetoutRow& row : rows)
        if (row.use) text += row.point + "_" + row.code + "," + row.scs + "," + row.code + "\r\n";
    return text;
}

void WriteSendSettings(const std::string& root, const std::string& site, const std::string& setoutWorkOrder,
                       double tolerance) {
    const std::string file = WorkOrderFolder(root, site, setoutWorkOrder) + "/WorkOrder.ini";
    // CreateWorkOrder writes this key empty; here it gets the work order's name, the same one
    // DesignFolder puts after Designs.
    INIutils::WriteINI("DesignData", "TopGradeFolder", setoutWorkOrder, file);
    INIutils::WriteINI("DesignData", "ModeBeep", "0", file);
    INIutils::WriteINI("DesignData", "DesignFoldersSet", "1", file);
    INIutils::WriteINI("StakeOut", "HorzTolerance", Qivutils::Format3DP(tolerance), file);
    // Replaces the 1 from CreateWorkOrder; calling that again later would put the 1 back.
    INIutils::WriteINI("Tracking", "Task", "5", file);
    INIutils::WriteINI("Tracking", "ClosedState", "1", file);
    INIutils::WriteINI("Tracking", "Priority", "0", file);
    INIutils::WriteINI("Grade", "DISPLAYMODE", "0", file);
    // This key goes into the site's ini file, so it is shared by the site's other work orders.
    INIutils::WriteINI("Display", "PointDescs", "1",
                       Qivutils::ResolveFileName(SiteFolder(root, site) + "/site.ini"));
}

} // namespace vn::setout::scs
