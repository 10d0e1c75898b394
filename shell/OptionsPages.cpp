/*
 * Describes the pages of the options as plain data and decodes the names used in them. MakePages
 * lists the pages, each with a name, a title, a level tag and its controls, and OptionPages hands
 * out that one table. A control's name is split by SettingOfControl into a section and a key,
 * while its page's tag is turned by SettingLevelOfTag into a settings level. Names and tags are
 * therefore more than labels: changing one changes the setting it resolves to. No setting is read
 * or stored here.
 */
#include "OptionsPages.h"

#include "core/SettingsStore.h"

namespace vn::shell {

namespace {

using K = OptionKind;

// The plot grid and the screen grid offer the same controls and differ only in the prefix. It must
// end with the underscore that SettingOfControl splits at: "plotgridsettings_" gives
// "plotgridsettings_bDoGrid", which is section "plotgridsettings" and key "bDoGrid".
std::vector<OptionControl> GridPage(const std::string& prefix) {
    return {{prefix + "bDoGrid", K::Check, "Display Grid"},
            {prefix + "bDoText", K::Check, "Display Text"},
            {prefix + "iGridFlag", K::List, "", {{"Full Grid", 0}, {"Crosses", 1}}},
            {prefix + "iColour", K::Colour, "Colour"},
            {prefix + "sGridSizeE", K::Number, "Grid Size (Easting)"},
            {prefix + "sGridSizeN", K::Number, "Grid Size (Northing)"},
            {prefix + "sTextSize", K::Number, "Text Size"},
            {prefix + "sTickSizeE", K::Number, "Tick Size (Easting)"},
            {prefix + "sTickSizeN", K::Number, "Tick Size (Northing)"}};
}

// The third text of a page is its level tag and holds for all the controls on that page, so a
// setting needing another level belongs on another page. In a list, the number beside a choice is
// its own value and not its position: "Every Week" comes third but carries 7, and "Never" comes
// first with -1. Reordering choices is harmless as long as each keeps its number.
std::vector<OptionPage> MakePages() {
    return {
        {"fraAutoUpdate",
         "Automatic Updates",
         "SYSTEM",
         {{"AutoUpdate_Frequency",
           K::List,
           "How often should Varnel Check for New Updates?",
           {{"Never", -1}, {"Every Day", 1}, {"Every Week", 7}, {"Every Month", 25}, {"Every Time", 0}}},
          {"AutoUpdate_Download",
           K::List,
           "Which Updates should be checked for?",
           {{"All Updates", 0}, {"Important Updates Only", 1}}}}},
        {"fraBackgroundMap",
         "Background Map",
         "PROJECT",
         {{"ecwsettings_iShow", K::Check, "Show Map"},
          {"ecwsettings_sURL", K::Text, ""},
          {"btnBrowse", K::Button, "Browse"}}},
        {"fraDiamond",
         "Diamond Trolley",
         "PROJECT",
         {{"diamond_dCantWidth", K::Number, "Cant Width"},
          {"diamond_dPrismHt", K::Number, "Prism Height"},
          {"diamond_dPrismOffset", K::Number, "Prism Offset"}}},
        {"fraDisplay",
         "Display Settings",
         "USER",
         {{"Display_GridFont", K::Number, "Font Size"},
          {"Display_BkgndColor", K::Colour, "Background Colour"},
          {"Display_GripColor", K::Colour, "Selection Colour"},
          {"Display_ConstructionTextSize", K::Number, "Construction Text Size"},
          {"Display_ConstructionColour", K::Colour, "Construction Colour"},
          {"Display_iShowScale", K::List, "Display Scale", {{"None", 0}, {"Scale", 0}, {"Width", 0}}},
          {"Display_CursorCrossSize", K::Number, "Cursor Cross Size (-1=Full Screen)"},
          {"Display_CursorPickBoxSize", K::Number, "Pickbox Size"},
          {"Display_SurveyPointSize", K::Number, "Survey Point Size"},
          {"Display_SurveyPointColour", K::Colour, "Survey Point Colour"},
          {"Display_SurveyPointStyle", K::Number, "Survey Point Style"},
          {"Display_ToggledTextColour", K::Colour, "Toggled Text/Symbol Colour"}}},
        {"fraDWGExport",
         "DWG Export",
         "USER",
         {{"DWGExportOptions_Version", K::List, "Version"},
          {"DWGExportOptions_bMake2D", K::Check, "Make File 2D"},
          {"DWGExportOptions_bJoinContours", K::Check, "Join Contours"},
          {"DWGExportOptions_ColourByLayer", K::Check, "Colour By Layer"},
          {"DWGExportOptions_bBreakContours", K::Check, "Break Contours At Annotation"},
          {"DWGExportOptionsLayerGrid", K::Table, "", {}, 2},
          {"DWGExportOptions_bDontShowDialog", K::Check, "Do not show this Dialog at Export Time"}}},
        {"fraExportPage",
         "Export",
         "SYSTEM",
         {{"lblXYZOutput", K::Heading, "XYZ Output "},
          {"fraExport_XYZOrder", K::Text, "Field Order"},
          {"fraExport_XYZSep", K::List, "Separator", {{"comma", 0}, {"tab", 1}, {"space", 2}, {"None", 3}}},
          {"fraExport_XYZdp", K::List, "DP's", {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}}},
          {"lblUserFormats", K::Heading, "User Output Formats"},
          {"ExportSettings_FileTypes", K::Table, "", {}, 3},
          {"btnShowList", K::Button, "Show List"}}},
        {"fraGENIO",
         "GENIO Export",
         "USER",
         {{"GENIOExportOptions_MXcoordFormat", K::Check, "Use 'D' Coordinate  Formating"},
          {"GENIOExportOptions_LayerGrid", K::Table, "Layer Overrides", {}, 2}}},
        {"fraImport",
         "Import",
         "SYSTEM",
         {{"ImportSettings_bEndStrings", K::Check, "End all Existing Strings Before Import"},
          {"ImportSettings_bFixStations", K::Check, "Fix Existing Stations Before Import"},
          {"ImportSettings_ManualTraverse", K::Check, "Manual Traverse Selection"},
          {"ImportSettings_AutoAdjustTraverse", K::Check, "Automatically Adjust Traverse"},
          {"ImportSettings_AdjustMinorLoops", K::Check, "Automatically Adjust Secondary Traverses"},
          {"ImportSettings_AdjustLSQ", K::Check, "Least Squares Adjustment"},
          {"ImportSettings_FixStnsInDataFile", K::Check, "Use Station Coordinates from Import File"},
          {"ImportSettings_FileTypes", K::Table, "", {}, 3},
          {"btnShowList2", K::Button, "Show List"},
          {"ImportSettings_HideDialog", K::Check, "Do not show this Dialog at Import Time"}}},
        {"fraMisc",
         "Misc Settings",
         "USER",
         {{"General_CompanyName", K::Text, "Company Name"},
          {"General_UserName", K::Text, "User Name"},
          {"Autosave_Interval", K::Number, "AutoSave Interval (0=Off)"},
          {"General_RequestZ", K::Check, "Request Z When entering Survey points"},
          {"General_SupportPath", K::Text, "Support Path"},
          {"General_DefaultPrintScales", K::Text, "Default Print Scales"},
          {"General_InitalEditToolDock", K::Check, "Start Varnel with Docked Quick Toolbar "}}},
        {"fraPlotGrid", "Plot Grid", "PROJECT", GridPage("plotgridsettings_")},
        {"fraScreenGrid", "Screen Grid", "USER", GridPage("screengridsettings_")},
    };
}

} // namespace

const std::vector<OptionPage>& OptionPages() {
    // Built at the first call and kept until the program ends, so callers may hold references to
    // pages and controls. The table is const because all callers share it.
    static const std::vector<OptionPage> pages = MakePages();
    return pages;
}

// Splits at the first underscore only: "Display_GridFont" gives "Display" and "GridFont", and a
// further underscore would stay in the key.
SectionKey SettingOfControl(const std::string& name) {
    const std::size_t bar = name.find('_');
    // Buttons and headings such as "btnBrowse" or "lblXYZOutput" have no underscore and give an
    // empty pair. A caller has to check for that before using the result as a setting.
    if (bar == std::string::npos) return {};
    return {name.substr(0, bar), name.substr(bar + 1)};
}

// The tag must match exactly, in capitals. "USER" has no test of its own: it falls through to the
// user level, and so does an empty or misspelt tag, without an error.
int SettingLevelOfTag(const std::string& tag) {
    if (tag == "SYSTEM") return VN5::SystemLevel;
    if (tag == "PROJECT") return VN5::ProjectLevel;
    return VN5::UserLevel;
}

} // namespace vn::shell
