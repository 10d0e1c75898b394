#pragma once
// The site controller's files (the room setting-out wizard hands its work to
// the outside site-controller program through them). Everything lives under
// its data root, the setting "DataRoot" of section "SCS900"; every path is the
// root followed directly by the rest. The root is read with a trailing "/"
// added when the setting has none, so a site never glues onto its last folder:
//   <root><site>/Site.ini, Designs/, Work Orders/<wo>/WorkOrder.ini,
//   Work Orders/<wo>/Output/<wo>-Record.txt and <wo>-Report.txt,
//   Designs/<wo>_Setout/points.csv, <root><site>/bg.dxf, <root>allsites.ini.
#include <string>
#include <vector>

namespace vn::setout {

struct SetoutRow;

namespace scs {

std::string GetDataRoot();
// Sub-folders of a folder by name (letter case ignored); none when it is missing.
std::vector<std::string> SubFolders(const std::string& folder);
std::vector<std::string> Sites(const std::string& root);
std::vector<std::string> WorkOrders(const std::string& root, const std::string& site);

std::string SiteFolder(const std::string& root, const std::string& site);
std::string WorkOrderFolder(const std::string& root, const std::string& site, const std::string& workOrder);
std::string DesignFolder(const std::string& root, const std::string& site, const std::string& workOrder);

// The site's folders and its Site.ini keys (an existing site is completed).
void CreateSite(const std::string& root, const std::string& site);
// The work order's folders, its WorkOrder.ini keys and its empty Record and
// Report files (existing files stay as they are).
void CreateWorkOrder(const std::string& root, const std::string& site, const std::string& workOrder);
// The program's start settings in <root>allsites.ini.
void WriteAllSites(const std::string& root, const std::string& site, const std::string& workOrder);

// "points.csv" lines of the ticked rows: "<point>_<code>,<scs cell>,<code>" CR LF.
std::string PointsText(const std::vector<SetoutRow>& rows);
// The settings of a setting-out work order after a send; tolerance in metres.
void WriteSendSettings(const std::string& root, const std::string& site, const std::string& setoutWorkOrder,
                       double tolerance);

} // namespace scs
} // namespace vn::setout
