/*
 * Keeps the computation settings in a grid the user edits and converts them into the CompSettings
 * fields the computations read. The kSettings table drives it all: it gives each setting's key,
 * default, conversion and target field. GetSettings takes the table from the project's working
 * copy or as it stands, checks its numbers, adds missing rows and only then converts, because
 * conversion turns an unreadable number into 0. ValidateSettingsEdit decides what text a typed
 * value is stored as. Importing or exporting makes the chosen file the master and copies it over
 * the working copy at localTolPath.
 */
#include "CompSettingsTable.h"

#include "TableCells.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"

#include <array>
#include <filesystem>
#include <variant>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::Grid;
namespace fs = std::filesystem;

// Shared with ValidateSettingsEdit, which recognises the start bearing by this caption.
constexpr const char* kStartBrgCaption = "Brg (DDD.MM'SS\")";
constexpr const char* kOneSecond = "000.00'01\"";

// How a setting's value becomes its CompSettings field.
enum class Conversion { Number, Angle, TrueUnlessUnticked, TrueWhenTicked, Text };

using Field =
    std::variant<double vn::CompSettings::*, bool vn::CompSettings::*, std::string vn::CompSettings::*>;

// The key is stored as the row's data and is what finds the row again, so changing one orphans
// that setting in saved tables. The conversion must suit the type held in `field`: std::get in
// Convert throws if they differ.
struct SettingDef {
    const char* group;
    const char* key;
    const char* caption;
    const char* value; // default ("" for the check boxes, which start ticked)
    Conversion conversion;
    Field field;
};

using vn::CompSettings;
// These titles are also matched against the heading rows of loaded tables. A changed title is not
// found there, and a second heading is added.
constexpr const char* kStart = "Start Conditions";
constexpr const char* kRed = "Reduction Ranges";
constexpr const char* kDist = "Distance Corrections";
constexpr const char* kMethods = "Computation Methods";
constexpr const char* kOC = "O-C";
constexpr const char* kSE = "Standard Errors (LS)";

// The order in which missing headings are added.
const std::array<const char*, 6> kGroups = {kStart, kRed, kDist, kMethods, kOC, kSE};

// Within a group, this order is the order in which missing rows are inserted. Numbers are stored
// in the unit of the caption, so a RedHDist of 1 reaches its field as 1 and not 0.001; angles are
// stored in radians.
const std::array<SettingDef, 27> kSettings = {{
    {kStart, "StartE", "E (m)", "1000", Conversion::Number, &CompSettings::StartE},
    {kStart, "StartN", "N (m)", "2000", Conversion::Number, &CompSettings::StartN},
    {kStart, "StartZ", "Z (m)", "50", Conversion::Number, &CompSettings::StartZ},
    {kStart, "StartBrg", kStartBrgCaption, "000.00'00\"", Conversion::Angle, &CompSettings::StartBrg},
    {kStart, "StartChkUseHA", "Assume Brg=First HA", "", Conversion::TrueUnlessUnticked,
     &CompSettings::StartChkUseHA},
    {kRed, "RedBrg", "Bearing (secs)", kOneSecond, Conversion::Angle, &CompSettings::RedBrg},
    {kRed, "RedHA", "HA (secs)", kOneSecond, Conversion::Angle, &CompSettings::RedHA},
    {kRed, "RedHDist", "HDist (mm)", "1", Conversion::Number, &CompSettings::RedHDist},
    {kRed, "RedVDist", "VDist (mm)", "1", Conversion::Number, &CompSettings::RedVDist},
    {kRed, "RedNewRound", "New Round", "001.00'00\"", Conversion::Angle, &CompSettings::RedNewRound},
    {kDist, "LSF", "Scale Factor", "1", Conversion::Number, &CompSettings::LSF},
    {kMethods, "CompBalanceAngles", "Balance Angles", "", Conversion::TrueWhenTicked,
     &CompSettings::CompBalanceAngles},
    {kMethods, "CompTravMethod", "Traverse Method", "Transit", Conversion::Text,
     &CompSettings::CompTravMethod},
    {kOC, "O-CBrg", "Bearing (secs)", kOneSecond, Conversion::Angle, &CompSettings::OCBrg},
    {kOC, "O-CHA", "HA (secs)", kOneSecond, Conversion::Angle, &CompSettings::OCHA},
    {kOC, "O-CHDist", "HDist (mm)", "1", Conversion::Number, &CompSettings::OCHDist},
    {kOC, "O-CVDist", "VDist (mm)", "1", Conversion::Number, &CompSettings::OCVDist},
    {kOC, "O-CLevel", "Levelling (mm)", "1", Conversion::Number, &CompSettings::OCLevel},
    {kSE, "SEHA", "HA (secs)", kOneSecond, Conversion::Angle, &CompSettings::SEHA},
    {kSE, "SEVA", "VA (secs)", kOneSecond, Conversion::Angle, &CompSettings::SEVA},
    {kSE, "SEconstSD", "SD (const) (mm)", "1", Conversion::Number, &CompSettings::SEconstSD},
    {kSE, "SEppmSD", "SD (prop)(ppm)", "1", Conversion::Number, &CompSettings::SEppmSD},
    {kSE, "SEInstCen", "Inst Centering (mm)", "1", Conversion::Number, &CompSettings::SEInstCen},
    {kSE, "SETgtCen", "Tgt Centering (mm)", "1", Conversion::Number, &CompSettings::SETgtCen},
    {kSE, "SEInstHt", "Inst Height (mm)", "1", Conversion::Number, &CompSettings::SEInstHt},
    {kSE, "SETgtHt", "Tgt Height (mm)", "1", Conversion::Number, &CompSettings::SETgtHt},
    {kSE, "SELevel", "Spirit Levelling (mm)", "1", Conversion::Number, &CompSettings::SELevel},
}};

struct GroupTip {
    const char* group;
    const char* tip;
};
// "Computation Methods" has no entry, so SettingsTooltip finds no tip for its rows.
const std::array<GroupTip, 5> kTips = {{
    {kOC, "Tolerances for testing the Observed values against the equivalent value Computed from the current "
          "coordinates"},
    {kStart, "Coordinates and Bearing to Assume when no stations are fixed"},
    {kRed, "Tolerances for testing each observation against the mean of all similar observations."},
    {kSE, "Observational standard errors for use in the Least Squares adjustment"},
    {kDist, "Scale factor applied to horizontal distances"},
}};

// Only outline headings count, so a setting row with the same text in column 1 is passed over.
// Gives -1 when the heading is absent.
int FindGroupRow(const Grid& g, const char* title) {
    for (int row = g.FixedRows(); row < g.Rows(); ++row)
        if (g.Outline().IsSubTotal(row) && g.TextView(row, 1) == title) return row;
    return -1;
}

// Searches the whole table, not just one group, and takes the first row holding the key. A setting
// placed under another heading is therefore still found and not added twice.
int FindSettingRow(const Grid& g, const char* key) {
    for (int row = g.FixedRows(); row < g.Rows(); ++row)
        if (g.RowData(row).Text() == key) return row;
    return -1;
}

bool IsFlag(Conversion conversion) {
    return conversion == Conversion::TrueUnlessUnticked || conversion == Conversion::TrueWhenTicked;
}

// Uses the row InsertRow reports, not `at`, for everything it writes. The key goes in as row data,
// without which FindSettingRow would miss the row and the next pass would add it again.
int AddSettingRow(Grid& g, int at, const SettingDef& def) {
    int row = InsertRow(g, at);
    g.SetTextMatrix(row, 1, def.caption);
    g.SetTextMatrix(row, 2, def.value);
    if (IsFlag(def.conversion)) SetTicked(g, row, true, 2);
    g.SetRowData(row, vn::grid::GridValue(def.key));
    return row;
}

// Every number setting of the table read whole, before anything changes: the
// first that is not refuses the command, naming the file, the setting and the
// value ("0,9996" would otherwise be read as 0 and every distance with it).
void CheckNumbers(const Grid& g, const std::string& file) {
    for (const SettingDef& def : kSettings) {
        // A setting with no row yet passes, since EnsureRowsAndConvert will add it with its
        // default.
        const int row = def.conversion == Conversion::Number ? FindSettingRow(g, def.key) : -1;
        const std::string value = row < 0 ? std::string() : g.TextMatrix(row, 2);
        const std::string fault = row < 0 ? std::string() : vb::NumberFault(value);
        if (fault.empty()) continue;
        vn::RefuseInput((file.empty() ? std::string("The computation settings") : file) + ": the setting " +
                            def.key + " (" + def.group + ", " + def.caption + ") \"" + value + "\" " + fault +
                            "; the settings stay as they were",
                        1690, "GetSettings");
    }
}

// Expects CheckNumbers to have passed the table, because the angle and text conversions report
// nothing and a number falls back to 0.
void Convert(const Grid& g, int row, const SettingDef& def, CompSettings& cs) {
    std::string text = g.TextMatrix(row, 2);
    // 1 is ticked and 2 is unticked. The two flag conversions differ for any other state, such as
    // a cell without a box: at 0 StartChkUseHA becomes true and CompBalanceAngles false.
    auto checked = g.Cell(vn::grid::CellSetting::Checked, row, 2).AsInteger();
    switch (def.conversion) {
    case Conversion::Number:
        cs.*std::get<double CompSettings::*>(def.field) =
            vb::ParseNumber(text).value_or(0.0); // checked first
        break;
    case Conversion::Angle:
        cs.*std::get<double CompSettings::*>(def.field) = Qivutils::DMSToRad(text);
        break;
    case Conversion::TrueUnlessUnticked:
        cs.*std::get<bool CompSettings::*>(def.field) = checked != 2;
        break;
    case Conversion::TrueWhenTicked:
        cs.*std::get<bool CompSettings::*>(def.field) = checked == 1;
        break;
    case Conversion::Text:
        cs.*std::get<std::string CompSettings::*>(def.field) = text;
        break;
    }
}

// The tolerance file as the user knows it: a member of the project's archive,
// never the working copy unpacked in the program's scratch folder.
std::string TolerancesShown(const Computation& c) {
    const std::string member = c.localTolPath.empty() ? std::string() : Qivutils::GetFileName(c.localTolPath);
    if (member.empty()) return {};
    return "The tolerance file " + member + (c.projectFile.empty() ? "" : " of the project " + c.projectFile);
}

// The working copy replaces the table only once its numbers are checked.
void LoadWorkingCopy(Computation& c) {
    Grid& g = c.tables.VSSettings;
    std::error_code ec;
    // An empty file counts as no file. The error_code overloads report a failed lookup through
    // `ec` instead of throwing.
    bool present =
        !c.localTolPath.empty() && fs::exists(c.localTolPath, ec) && fs::file_size(c.localTolPath, ec) > 0;
    if (!present) {
        // Leaves a single row and three columns, so EnsureRowsAndConvert builds every heading and
        // setting from the defaults.
        g.TakeContentsOf(Grid(1, 3));
        return;
    }
    BusyScope busy(c.run);
    Grid loaded;
    loaded.LoadGrid(c.localTolPath);
    CheckNumbers(loaded, TolerancesShown(c));
    g.TakeContentsOf(std::move(loaded));
}

// Brings the table up to the full set of settings and fills c.Settings() in the same pass. Rows
// already present keep their values, so a table saved with fewer settings gains just the missing
// ones.
void EnsureRowsAndConvert(Computation& c) {
    Grid& g = c.tables.VSSettings;
    for (const char* group : kGroups) {
        int groupRow = FindGroupRow(g, group);
        if (groupRow < 0) {
            groupRow = InsertRow(g);
            g.SetTextMatrix(groupRow, 1, group);
            // FindGroupRow accepts only outline headings, so a plain row would be added again on
            // the next call.
            MakeNode(g, groupRow, 1);
        }
        // New rows go directly under the heading, ahead of those already there. `at` advances only
        // on an insertion, which keeps added rows in kSettings order: the first lands at groupRow
        // + 1, the next at groupRow + 2.
        int at = groupRow + 1;
        for (const SettingDef& def : kSettings) {
            if (std::string_view(def.group) != group) continue;
            // Looked up afresh for each setting, because an insertion shifts the rows below it.
            int row = FindSettingRow(g, def.key);
            if (row < 0) row = AddSettingRow(g, at++, def);
            Convert(g, row, def, c.Settings());
        }
    }
}

void PresentTable(Computation& c) {
    Grid& g = c.tables.VSSettings;
    // Drawing is off until the layout is done, so the intermediate outline states are not shown.
    // Every path through here has to turn it on again.
    g.SetSetting(vn::grid::GridSetting::Redraw, 0);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetSetting(vn::grid::GridSetting::OutlineBar, 1);
    g.Outline().CollapseToLevel(-1);
    // Sized between the two collapse calls, before the outline is closed to level 1, so that the
    // setting rows count towards the widths.
    g.Columns().AutoSize(0, g.Cols() - 1);
    g.Outline().CollapseToLevel(1);
    g.Selection().SetCol(1);
    g.SetSetting(vn::grid::GridSetting::Redraw, 1);
    // Writes back the rows added from defaults, so the working copy holds the complete table from
    // now on.
    if (!c.localTolPath.empty()) g.SaveGrid(c.localTolPath);
}

// Climbs from parent to parent until it meets a top-level heading; a heading row gives its own
// title. The climb ends with "" once there is no parent, as that row number lies below FixedRows.
std::string GroupOf(const Grid& g, int row) {
    int item = row;
    while (item >= g.FixedRows()) {
        if (g.Outline().IsSubTotal(item) && g.Outline().Level(item) <= 1) return g.TextMatrix(item, 1);
        item = g.Outline().GetNodeRow(item, vn::grid::NodeParent);
    }
    return {};
}

// A setting whose value is a plain number (the distances, scale factor and start coordinates).
bool IsNumberSetting(const std::string& key) {
    for (const SettingDef& def : kSettings)
        if (key == def.key) return def.conversion == Conversion::Number;
    return false;
}

// Minute or second marks show that an angle was typed in full, not as a bare count of seconds.
bool HasMarks(const std::string& text) {
    return text.find('\'') != std::string::npos || text.find('"') != std::string::npos;
}

// ParseDMS serves only as the test here; the value comes from DMSToRad on the untouched text. The
// result is in radians, or nullopt when the text is no angle.
std::optional<double> ReadAngle(const std::string& typed) {
    std::string text = typed, sign;
    std::int16_t d, m, s, f;
    if (!Qivutils::ParseDMS(text, sign, d, m, s, f)) return std::nullopt;
    return Qivutils::DMSToRad(typed);
}

// Written beside the working copy and renamed over it (a copy onto itself
// leaves it as it is); a failed copy keeps the earlier one and says why.
void CopyOverWorkingCopy(Computation& c, const std::string& path) {
    // Without a working copy there is nothing to replace, and MakeMaster still goes on to record
    // the master file.
    if (c.localTolPath.empty()) return;
    std::string reason;
    if (Qivutils::CopyFiles(path, c.localTolPath, &reason) != 1) Qivutils::RefuseWrite(reason);
}

// Shared by import and export. The path is handed back through masterTol and also written to the
// user-level settings, where it outlasts the session.
void MakeMaster(Computation& c, const std::string& path, std::string& masterTol) {
    masterTol = path;
    CopyOverWorkingCopy(c, path);
    VN5::VN5SetINI("FOLDERS", "MASTERTOL", path, VN5::UserLevel);
}

} // namespace

// With `load` the table is replaced from the working copy, then laid out and saved; without it the
// table on screen is converted as it stands and its layout is left alone. Either way the numbers
// are checked before EnsureRowsAndConvert touches c.Settings(), so a refusal leaves the earlier
// settings in force.
void GetSettings(Computation& c, bool load) {
    Guarded("GetSettings", 1690, [&] {
        c.tables.VSSettings.SetSetting(vn::grid::GridSetting::Editable, 1);
        if (load)
            LoadWorkingCopy(c);
        else
            CheckNumbers(c.tables.VSSettings, TolerancesShown(c));
        EnsureRowsAndConvert(c);
        if (load) PresentTable(c);
    });
}

// Returns the text to store in the cell, which may differ from what was typed, or nullopt to keep
// the old value after a message.
std::optional<std::string> ValidateSettingsEdit(Computation& c, int row, int col, const std::string& typed) {
    const Grid& g = c.tables.VSSettings;
    auto refuse = [] {
        VN5::ShowMessage("Invalid Entry", vb::OKOnly, vn::kProgramTitle);
        return std::nullopt;
    };
    if (col != 2 || row < g.FixedRows() || row >= g.Rows()) return refuse();
    // A row with no parent is a group heading, which has no value to edit.
    if (g.Outline().GetNodeRow(row, vn::grid::NodeParent) < 0) return refuse();
    std::string caption = g.TextMatrix(row, 1);
    if (IsNumberSetting(g.RowData(row).Text()) && !vb::ParseNumber(typed)) {
        // Read whole or not at all: "1,5" would be stored as typed and read as 1.
        VN5::ShowMessage(GroupOf(g, row) + " " + vb::Trim(caption) + ": \"" + typed +
                             "\" is not a number; the setting keeps " + g.TextMatrix(row, col),
                         vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
        return std::nullopt;
    }
    // The caption decides how an angle is treated, so rewording one in kSettings changes what is
    // accepted here.
    bool seconds = caption == "HA (secs)" || caption == "VA (secs)";
    if (!seconds && caption != kStartBrgCaption && vb::Trim(caption) != "New Round") return typed;
    auto angle = ReadAngle(typed);
    if (!angle) return refuse();
    // A bare number was parsed as degrees but means seconds in these rows: "5" reads as 5 degrees
    // and, divided by 3600, is stored as 5 seconds. Text with marks is already complete and is
    // left undivided.
    if (seconds && !HasMarks(typed)) *angle /= 3600;
    return Qivutils::RadToDMS(*angle);
}

// Choices are separated by "|", and "" means the cell has no list. The chosen word is stored as it
// stands in CompTravMethod.
std::string SettingsEditList(const Computation& c, int row, int col) {
    const Grid& g = c.tables.VSSettings;
    if (col == 2 && row < g.Rows() && g.RowData(row).Text() == "CompTravMethod")
        return "None|Bowditch|Transit";
    return {};
}

// The value column answers with an empty text, while a cell outside the table or in a group
// without a tip answers nullopt. The corner cell is tested first because it belongs to no group.
std::optional<std::string> SettingsTooltip(const Computation& c, int row, int col) {
    const Grid& g = c.tables.VSSettings;
    if (row < 0 || col < 0 || row >= g.Rows() || col >= g.Cols()) return std::nullopt;
    if (row == 0 && col == 0) return "Click button 1 to Expand/Collapse all the tree branches";
    if (col == 2) return std::string();
    std::string group = GroupOf(g, row);
    for (const GroupTip& tip : kTips)
        if (group == tip.group) return std::string(tip.tip);
    return std::nullopt;
}

void SSTab1_Click_Handler(Computation& c, const std::string& newCaption) {
    Guarded("SSTab1_Click_Handler", 1731, [&] {
        // The flag still tells which tab was active before this click, so the save and re-read
        // happen on leaving the settings. Choosing the settings tab again runs them too and then
        // sets the flag back.
        if (c.run.bSettingsTabActive) {
            c.run.bSettingsTabActive = false;
            if (!c.localTolPath.empty()) c.tables.VSSettings.SaveGrid(c.localTolPath);
            GetSettings(c, false);
        }
        if (newCaption == "&Settings") c.run.bSettingsTabActive = true;
    });
}

void ImportSettings(Computation& c, const std::string& path, std::string& masterTol) {
    Guarded("btnLoadSettings_Click_Handler", 1735, [&] {
        if (path.empty()) return;
        Grid probe; // a file that does not load as a settings table leaves the project's copy alone
        probe.LoadGrid(path);
        CheckNumbers(probe, path);
        // Comes after the trial load and the number check, because it overwrites the working copy.
        // GetSettings then loads from that copy, not from `path`, so the two steps can't be
        // swapped.
        MakeMaster(c, path, masterTol);
        GetSettings(c, true);
    });
}

void ExportSettings(Computation& c, const std::string& path, std::string& masterTol) {
    Guarded("btnSaveSettings_Click_Handler", 1734, [&] {
        if (path.empty()) return;
        // Saved first, since MakeMaster copies this very file over the working copy. The table
        // itself is unchanged, so nothing is loaded again.
        c.tables.VSSettings.SaveGrid(path);
        MakeMaster(c, path, masterTol);
    });
}

} // namespace vn::compute::modVarnelComps
