// The settings table and tolerance file: defaults, missing groups, value
// conversion, edit validation, tooltips, import and export.
#include "compute/CompSettingsTable.h"
#include "compute/ComputationsRun.h"
#include "compute/TableCells.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using vn::grid::Grid;

// One second of arc, about 4.848e-6 radians. The table shows angles as degrees, minutes and
// seconds while the settings hold radians, so expected values are written as multiples of this.
constexpr double kSecondInRadians = Qivutils::kPi / 180 / 3600;

// These tests drive one settings table through its life: loaded from the working copy or filled
// with defaults, edited, read into CompSettings, exported and imported. GetSettings with true goes
// through the file at localTolPath, and with false it reads the table as it stands, so tests edit
// cells between the two calls. comp works on the raw grid, settings and module declared above it,
// which must therefore stay above it. The working copy does not exist at first, so the first load
// gives the defaults.
struct SettingsFixture : ::testing::Test {
    vn::test::TempFolder folder;
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    Grid raw{1, 1, 1, 0};
    CompSettings settings;
    CompModuleState module;
    Computation comp{raw, settings, module};
    SettingsFixture() { comp.localTolPath = folder / "LOCALCOPY.tol"; }

    // Settings are found by the key in the row data, not by the caption the user sees. Returns -1
    // for an unknown key, and the tests pass the result on unchecked, so a key must be spelled
    // exactly.
    int RowOfKey(const std::string& key) const {
        const Grid& g = comp.tables.VSSettings;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.RowData(r).Text() == key) return r;
        return -1;
    }
    // Group rows are found by their caption in column 1. The outline test keeps an ordinary
    // setting with the same caption from matching.
    int GroupRow(const std::string& title) const {
        const Grid& g = comp.tables.VSSettings;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.Outline().IsSubTotal(r) && g.TextMatrix(r, 1) == title) return r;
        return -1;
    }
    std::vector<std::string> GroupOrder() const {
        std::vector<std::string> order;
        const Grid& g = comp.tables.VSSettings;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.Outline().IsSubTotal(r)) order.push_back(g.TextMatrix(r, 1));
        return order;
    }
};

TEST_F(SettingsFixture, MissingWorkingCopyGivesEveryDefaultAndIsSaved) {
    GetSettings(comp, true);
    EXPECT_EQ(GroupOrder(),
              (std::vector<std::string>{"Start Conditions", "Reduction Ranges", "Distance Corrections",
                                        "Computation Methods", "O-C", "Standard Errors (LS)"}));
    EXPECT_EQ(settings.StartE, 1000);
    EXPECT_EQ(settings.StartN, 2000);
    EXPECT_EQ(settings.StartZ, 50);
    EXPECT_NEAR(settings.RedHA, kSecondInRadians, 1e-15);
    // 3600 seconds, so one degree.
    EXPECT_NEAR(settings.RedNewRound, 3600 * kSecondInRadians, 1e-12);
    EXPECT_TRUE(settings.StartChkUseHA);
    EXPECT_TRUE(settings.CompBalanceAngles);
    EXPECT_EQ(settings.CompTravMethod, "Transit");
    EXPECT_EQ(comp.tables.VSSettings.TextMatrix(RowOfKey("StartBrg"), 1), "Brg (DDD.MM'SS\")");
    EXPECT_EQ(comp.tables.VSSettings.TextMatrix(RowOfKey("RedHA"), 2), "000.00'01\"");
    EXPECT_TRUE(std::filesystem::exists(comp.localTolPath));

    // Loaded into a separate grid, to show that the defaults reached the file and not just the
    // table.
    Grid reloaded;
    reloaded.LoadGrid(comp.localTolPath);
    EXPECT_EQ(reloaded.Rows(), comp.tables.VSSettings.Rows());
}

TEST_F(SettingsFixture, FileWithOnlyOCGainsTheOtherGroupsAtTheEnd) {
    // A tolerance file of an older version: only the O-C group, with a changed value.
    GetSettings(comp, true);
    // Starts with the header row alone; the O-C group is copied in below it.
    Grid old(1, 3, 1, 1);
    const Grid& full = comp.tables.VSSettings;
    int oc = GroupRow("O-C");
    // The heading is itself a subtotal row, so r == oc lets it through. The copy then ends at the
    // next group's heading or at the end of the table.
    for (int r = oc; r < full.Rows() && (r == oc || !full.Outline().IsSubTotal(r)); ++r) {
        old.AddItem("");
        int n = old.Rows() - 1;
        for (int col = 0; col < 3; ++col) old.SetTextMatrix(n, col, full.TextMatrix(r, col));
        old.SetRowData(n, full.RowData(r));
        // The outline level is not copied with the text. Without it the row would not count as a
        // group, and O-C would seem to be missing too.
        if (full.Outline().IsSubTotal(r)) MakeNode(old, n, 1);
    }
    old.SetTextMatrix(2, 2, "007.00'00\""); // O-CBrg, the first setting of the group
    old.SaveGrid(comp.localTolPath);

    // New settings, so no value read by the first load can pass for one read from the old file.
    CompSettings fresh;
    Computation again(raw, fresh, module);
    again.localTolPath = comp.localTolPath;
    GetSettings(again, true);
    std::vector<std::string> order;
    // GroupOrder reads comp, so the same walk is written out here for again.
    for (int r = 1; r < again.tables.VSSettings.Rows(); ++r)
        if (again.tables.VSSettings.Outline().IsSubTotal(r))
            order.push_back(again.tables.VSSettings.TextMatrix(r, 1));
    // The group from the file keeps its place at the top, and the missing ones follow in their
    // usual order.
    EXPECT_EQ(order,
              (std::vector<std::string>{"O-C", "Start Conditions", "Reduction Ranges", "Distance Corrections",
                                        "Computation Methods", "Standard Errors (LS)"}));
    // Equal row counts show that no setting was lost or added twice.
    EXPECT_EQ(again.tables.VSSettings.Rows(), comp.tables.VSSettings.Rows());
    EXPECT_NEAR(fresh.OCBrg, 7 * 3600 * kSecondInRadians, 1e-12) << "the kept value is read, not the default";
    EXPECT_EQ(fresh.SELevel, 1);
    EXPECT_EQ(fresh.StartN, 2000);
}

TEST_F(SettingsFixture, FlagsAndConversions) {
    GetSettings(comp, true);
    Grid& g = comp.tables.VSSettings;
    SetTicked(g, RowOfKey("CompBalanceAngles"), false, 2);
    // 0 is not the state of an unticked box, so the flag must still read true.
    g.SetCell(vn::grid::CellSetting::Checked, RowOfKey("StartChkUseHA"), 2, -1, -1, vn::grid::GridValue(0));
    g.SetTextMatrix(RowOfKey("RedHDist"), 2, " 2.5 ");
    g.SetTextMatrix(RowOfKey("LSF"), 2, "0.9996");
    // A tolerance that cannot be read in the table becomes 0 without an error, unlike a start
    // coordinate, which raises one.
    g.SetTextMatrix(RowOfKey("RedNewRound"), 2, "garbage");
    // Passing false keeps the edits above; with true the table would be loaded from the file
    // again.
    GetSettings(comp, false);
    EXPECT_FALSE(settings.CompBalanceAngles);
    EXPECT_TRUE(settings.StartChkUseHA) << "only an unticked box reads false";
    EXPECT_EQ(settings.RedHDist, 2.5);
    EXPECT_EQ(settings.LSF, 0.9996);
    EXPECT_EQ(settings.RedNewRound, 0);
}

// A number in the tolerance file is read whole or the file is refused, naming
// the file, the setting and the value; the table and the settings in use stay
// as they were. Its sound twin, the same file with the value written whole,
// is read, the value taken.
TEST_F(SettingsFixture, ToleranceFileWithAPartNumberIsRefusedWhole) {
    GetSettings(comp, true);
    // Table and settings both hold 0.9996 before any file is refused. The checks at the end of
    // each pass look for this value in both.
    comp.tables.VSSettings.SetTextMatrix(RowOfKey("LSF"), 2, "0.9996");
    GetSettings(comp, false);
    // The bytes of the sound working copy. Each pass spoils that file and writes these back,
    // because the next pass builds its files from it.
    const std::string good = vn::test::ReadFile(comp.localTolPath);
    const int rows = comp.tables.VSSettings.Rows();
    struct Case {
        const char* key;
        const char* value; // refused
        const char* twin;  // the same value written whole
    };
    // Each value fails in its own way: a decimal comma, a unit, a word, nothing at all, a stray
    // letter, not a number, and a number too large for a double. A reader that stopped at the
    // first odd character would take "2.5mm" as 2.5 and "0,9996" as 0.
    const Case cases[] = {
        {"LSF", "0,9996", "0.9996"},  {"RedHDist", "2.5mm", "2.5"}, {"SEppmSD", "abc", "3"},
        {"O-CLevel", "", "2"},        {"StartE", "1000x", "1000"},  {"SELevel", "nan", "0.5"},
        {"RedVDist", "1e999", "1e3"},
    };
    for (const auto& [key, value, twin] : cases) {
        SCOPED_TRACE(std::string(key) + " = \"" + value + "\"");
        Grid bad;
        bad.LoadGrid(comp.localTolPath);
        for (int r = 1; r < bad.Rows(); ++r)
            if (bad.RowData(r).Text() == key) bad.SetTextMatrix(r, 2, value);
        const std::string file = folder / "bad.tol";
        bad.SaveGrid(file);
        messages.messages.clear();
        // A refused import must leave the name of the master file as it was.
        std::string master = "master.tol";
        EXPECT_THROW(ImportSettings(comp, file, master), vn::CommandRefused);
        EXPECT_EQ(master, "master.tol");
        {
            // The twin differs from the refused file in this one value, so its success shows that
            // the value caused the refusal.
            Grid sound;
            sound.LoadGrid(comp.localTolPath);
            for (int r = 1; r < sound.Rows(); ++r)
                if (sound.RowData(r).Text() == key) sound.SetTextMatrix(r, 2, twin);
            const std::string twinFile = folder / "twin.tol";
            sound.SaveGrid(twinFile);
            CompSettings otherSettings;
            CompModuleState otherModule;
            // The twin goes into a computation with its own settings and working copy, since comp
            // must stay untouched for the checks below.
            Computation other{raw, otherSettings, otherModule};
            other.localTolPath = folder / "OTHER.tol";
            GetSettings(other, true);
            std::string otherMaster = "master.tol";
            EXPECT_NO_THROW(ImportSettings(other, twinFile, otherMaster)) << "the sound twin " << twin;
            const Grid& read = other.tables.VSSettings;
            // Compared as numbers, so a different spelling of the same value, such as 1000 for
            // 1e3, would still pass.
            for (int r = 1; r < read.Rows(); ++r)
                if (read.RowData(r).Text() == key) EXPECT_EQ(vb::Val(read.TextMatrix(r, 2)), vb::Val(twin));
        }
        // Counted after the twin's import, so this also shows that a sound file gives no message.
        ASSERT_EQ(messages.messages.size(), 1u);
        const std::string& told = messages.messages[0].prompt;
        // The value is looked for in quotes, so the empty one still has something to find: a pair
        // of quotes.
        for (const std::string& named : {file, std::string(key), "\"" + std::string(value) + "\""})
            EXPECT_NE(told.find(named), std::string::npos) << told;

        bad.SaveGrid(comp.localTolPath); // the working copy itself holds the bad value
        comp.projectFile = "jobs/Site.VN5";
        EXPECT_THROW(GetSettings(comp, true), vn::CommandRefused);
        // Named as the user knows it: the project's member, not the working copy.
        const std::string& refused = messages.messages.back().prompt;
        EXPECT_NE(refused.find("LOCALCOPY.tol of the project jobs/Site.VN5"), std::string::npos) << refused;
        EXPECT_EQ(refused.find(comp.localTolPath), std::string::npos) << refused;
        EXPECT_EQ(settings.LSF, 0.9996) << "the settings in use stay";
        EXPECT_EQ(settings.StartE, 1000);
        EXPECT_EQ(comp.tables.VSSettings.Rows(), rows);
        EXPECT_EQ(comp.tables.VSSettings.TextMatrix(RowOfKey("LSF"), 2), "0.9996") << "the table stays";
        vn::test::WriteFile(comp.localTolPath, good);
    }
    EXPECT_TRUE(log.errorBoxes.empty()) << "the user's file, not the program's fault";
}

// A run over a refused tolerance file fails with the one message naming it:
// no program-error box after it, and no run that goes on to "Control OK".
TEST_F(SettingsFixture, ARunOverARefusedToleranceFileFailsWithItsOneMessage) {
    GetSettings(comp, true);
    Grid bad;
    bad.LoadGrid(comp.localTolPath);
    for (int r = 1; r < bad.Rows(); ++r)
        if (bad.RowData(r).Text() == "LSF") bad.SetTextMatrix(r, 2, "0,9996");
    bad.SaveGrid(comp.localTolPath);
    // The run takes its tolerance file from this program-wide setting and not from comp. The old
    // value is kept and put back after the run, or later tests would read the bad file.
    const std::string tolerances = std::exchange(vn::App().strLocalTol, comp.localTolPath);
    ComputationsRun run([this]() -> Grid& { return raw; }, "", "");
    bool interact = false;
    messages.messages.clear();
    // EXPECT_THROW catches whatever is thrown and goes on, so the line that restores the setting
    // is reached even when the check fails.
    EXPECT_THROW(run.StartComputations(interact), vn::CommandRefused);
    vn::App().strLocalTol = tolerances;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("\"0,9996\" has a decimal comma"), std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_TRUE(log.errorBoxes.empty());
}

TEST_F(SettingsFixture, UnreadableStartCoordinateIsAnError) {
    GetSettings(comp, true);
    comp.tables.VSSettings.SetTextMatrix(RowOfKey("StartN"), 2, "12x");
    try {
        GetSettings(comp, false);
        // Reached only if nothing was thrown. FAIL returns from the test, so the catch below does
        // not hide it.
        FAIL() << "expected an error";
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 1690);
    }
}

TEST_F(SettingsFixture, EditValidation) {
    GetSettings(comp, true);
    struct Case {
        const char* key;
        const char* typed;
        // The text the cell will hold after the edit, or nullopt when the edit is refused.
        std::optional<std::string> stored;
    };
    // A bare 5 means seconds for some angles and degrees for others: RedHA stores 000.00'05",
    // StartBrg 005.00'00". An angle typed in full, as for SEHA, is kept and not converted again.
    // O-CBrg takes "abc" as typed while O-CHA refuses it, so the check depends on the setting.
    const Case cases[] = {
        {"RedHA", "5", "000.00'05\""},
        {"SEVA", "5", "000.00'05\""},
        {"SEHA", "001.00'00\"", "001.00'00\""},
        {"StartBrg", "5", "005.00'00\""},
        {"RedNewRound", "5", "005.00'00\""},
        {"RedBrg", "5", "5"},
        {"O-CBrg", "abc", "abc"},
        {"StartE", "1234.5", "1234.5"},
        {"O-CHA", "abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ValidateSettingsEdit(comp, RowOfKey(c.key), 2, c.typed), c.stored);
    }
    EXPECT_EQ(ValidateSettingsEdit(comp, RowOfKey("RedHA"), 1, "x"), std::nullopt) << "captions stay";
    EXPECT_EQ(ValidateSettingsEdit(comp, GroupRow("O-C"), 2, "x"), std::nullopt) << "group rows stay";
    // One message for each refusal: "abc" for O-CHA, the caption and the group row. The edits that
    // were accepted add none.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[0].prompt, "Invalid Entry");
    // The choices are joined by "|". An empty string, as for LSF, means the cell has no list.
    EXPECT_EQ(SettingsEditList(comp, RowOfKey("CompTravMethod"), 2), "None|Bowditch|Transit");
    EXPECT_EQ(SettingsEditList(comp, RowOfKey("LSF"), 2), "");
}

TEST_F(SettingsFixture, TooltipsFollowTheGroup) {
    GetSettings(comp, true);
    EXPECT_EQ(SettingsTooltip(comp, 0, 0), "Click button 1 to Expand/Collapse all the tree branches");
    EXPECT_EQ(SettingsTooltip(comp, RowOfKey("LSF"), 1), "Scale factor applied to horizontal distances");
    // value_or turns a missing tip into an empty text, so the comparison fails instead of an
    // exception ending the test. Only the first 20 characters are compared.
    EXPECT_EQ(SettingsTooltip(comp, GroupRow("O-C"), 0).value_or("").substr(0, 20), "Tolerances for testi");
    // An empty tip and no tip are different answers: the value cell gives an empty text, while a
    // caption without a tip and a row past the end give nullopt.
    EXPECT_EQ(SettingsTooltip(comp, RowOfKey("LSF"), 2), "");
    EXPECT_EQ(SettingsTooltip(comp, RowOfKey("CompTravMethod"), 1), std::nullopt);
    EXPECT_EQ(SettingsTooltip(comp, 999, 1), std::nullopt);
}

TEST_F(SettingsFixture, ImportAndExportMakeTheMasterFile) {
    vn::test::TempAppFolder app;
    GetSettings(comp, true);
    std::string master = "old.tol";
    // An empty file name is what a cancelled dialog hands over.
    ImportSettings(comp, "", master);
    EXPECT_EQ(master, "old.tol") << "a cancelled dialog changes nothing";

    comp.tables.VSSettings.SetTextMatrix(RowOfKey("StartE"), 2, "5000");
    std::string exported = folder / "exported.tol";
    ExportSettings(comp, exported, master);
    EXPECT_EQ(master, exported);
    // Export has to bring the working copy up to date as well, so both files hold the changed
    // StartE and match byte for byte.
    EXPECT_EQ(vn::test::ReadFile(exported), vn::test::ReadFile(comp.localTolPath));

    // Moved away from 5000 first, so the value found after the import can only have come from the
    // file.
    comp.tables.VSSettings.SetTextMatrix(RowOfKey("StartE"), 2, "1");
    ImportSettings(comp, exported, master);
    EXPECT_EQ(settings.StartE, 5000);

    vn::test::WriteFile(folder / "broken.tol", "not a grid");
    // Taken after the successful import, so it is the state that the bad file must not disturb.
    std::string before = vn::test::ReadFile(comp.localTolPath);
    EXPECT_THROW(ImportSettings(comp, folder / "broken.tol", master), vn::VnError);
    EXPECT_EQ(vn::test::ReadFile(comp.localTolPath), before) << "the project's copy survives a bad file";
    EXPECT_EQ(master, exported);

    ImportSettings(comp, comp.localTolPath, master); // the working copy itself: no copy onto itself
    EXPECT_EQ(vn::test::ReadFile(comp.localTolPath), before);
}

} // namespace
} // namespace vn::compute
