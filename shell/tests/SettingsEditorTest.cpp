// The settings editor's logic: the three files merged into one outline, the
// remarks, the cascading save, the popup menu's commands and broken lines.
#include "shell/frmSettings.h"
#include "shell/ui/frmSettingsView.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using vn::test::TempAppFolder;

struct SettingsEditor : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    frmSettings editor;
    std::string project, user, system;

    void Load(const std::string& p, const std::string& u, const std::string& s) {
        project = tmp.write("work/varnel.ini", p);
        user = tmp.write("config/varnel/user.ini", u);
        system = tmp.write("config/varnel/varnel.ini", s);
        editor.Form_Load({project, user, system});
    }
    // The outline as "level name=value" lines, one a row.
    std::string Outline() const {
        std::string text;
        for (const SettingsRow& row : editor.grdSettings)
            text +=
                std::to_string(row.level) + " " + row.name + (row.level == 3 ? "=" + row.value : "") + "\n";
        return text;
    }
    int RowNamed(const std::string& name) const {
        for (std::size_t r = 0; r < editor.grdSettings.size(); ++r)
            if (editor.grdSettings[r].name == name) return static_cast<int>(r);
        return -1;
    }
};

TEST_F(SettingsEditor, MergesTheFilesSectionOnceUnderTheFirstFileFirstValueWins) {
    Load("[Survey]\r\nb=2\r\na=x=y\r\nempty=\r\n",
         "[SURVEY]\r\nB=9\r\nc=3\r\nempty=from user\r\n[other]\r\nx=1\r\n", "[Sys]\r\nk=v\r\n");
    EXPECT_EQ(Outline(), "1 PROJECT SETTINGS\n"
                         "2 SURVEY\n"
                         "3 a=x=y\n"
                         "3 b=2\n"
                         "3 c=3\n"
                         "3 empty=from user\n"
                         "1 USER SETTINGS\n"
                         "2 OTHER\n"
                         "3 x=1\n"
                         "1 SYSTEM SETTINGS\n"
                         "2 SYS\n"
                         "3 k=v\n");
    EXPECT_EQ(editor.grdSettings[0].value, project);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SettingsEditor, RemarksBelongToTheRowAboveAndAValueLosesItsSemicolonPart) {
    Load("[A]\r\n;about A\r\nk1=one;note on A\r\n;\r\nk2=two\r\n;first\r\n;second\r\n", "", "");
    const auto& rows = editor.grdSettings;
    EXPECT_EQ(rows[RowNamed("A")].remark, "about A\r\nnote on A");
    EXPECT_EQ(rows[RowNamed("k1")].value, "one");
    EXPECT_EQ(rows[RowNamed("k2")].remark, "first\r\nsecond");
    // The mouse over a key without a remark shows its section's.
    editor.grdSettings_MouseMove(RowNamed("k1"));
    EXPECT_EQ(editor.lblRemark, "about A\r\nnote on A");
    editor.grdSettings_MouseMove(RowNamed("k2"));
    EXPECT_EQ(editor.lblRemark, "first\r\nsecond");
}

TEST_F(SettingsEditor, SaveCascadesEachFileIntoTheNextAndWritesRemarksBack) {
    Load("[p]\r\npk=1\r\n;two\r\n;lines\r\n", "[u]\r\nuk=2\r\n", "[s]\r\nsk=3\r\n");
    int reloads = 0;
    editor.loadSettings = [&] { ++reloads; };
    editor.btnSave_Click();
    const std::string projectText = "[P]\r\npk=1\r\n;two\r\n;lines\r\n";
    EXPECT_EQ(TempAppFolder::read(project), projectText);
    EXPECT_EQ(TempAppFolder::read(user), projectText + "[U]\r\nuk=2\r\n");
    EXPECT_EQ(TempAppFolder::read(system), projectText + "[U]\r\nuk=2\r\n[S]\r\nsk=3\r\n");
    EXPECT_EQ(reloads, 1);
}

TEST_F(SettingsEditor, WithoutAProjectTheOtherFilesAreStillSaved) {
    user = tmp.write("config/varnel/user.ini", "[u]\r\nuk=2\r\n");
    system = tmp.write("config/varnel/varnel.ini", "");
    editor.Form_Load({"", user, system});
    editor.btnSave_Click();
    EXPECT_TRUE(log.errorBoxes.empty());
    EXPECT_EQ(TempAppFolder::read(system), "[U]\r\nuk=2\r\n");
}

TEST_F(SettingsEditor, MenuFollowsTheRowLevelAndItsCommandsEditTheOutline) {
    Load("[A]\r\nk=1\r\n", "", "[S]\r\nz=9\r\n");
    EXPECT_FALSE(editor.grdSettings_MouseDown(0).shown); // "PROJECT SETTINGS" shows no menu
    struct Case {
        const char* row;
        bool removeSection, addItem, removeItem;
    };
    for (const Case& c : {Case{"USER SETTINGS", true, false, false}, Case{"A", true, true, false},
                          Case{"k", false, true, true}}) {
        const SettingsMenu menu = editor.grdSettings_MouseDown(RowNamed(c.row));
        EXPECT_TRUE(menu.shown && menu.addSection && menu.addRemark && !menu.editRemark) << c.row;
        EXPECT_EQ(menu.removeSection, c.removeSection) << c.row;
        EXPECT_EQ(menu.addItem, c.addItem) << c.row;
        EXPECT_EQ(menu.removeItem, c.removeItem) << c.row;
    }
    // Add Item on a key row: a new key at the end of its section, ready to be named.
    editor.grdSettings_MouseDown(RowNamed("k"));
    editor.mnuAddItem_Click();
    EXPECT_EQ(editor.currentRow, RowNamed("k") + 1);
    EXPECT_TRUE(editor.editCurrentCell);
    editor.grdSettings[static_cast<std::size_t>(editor.currentRow)] = {3, "new", "5", {}};
    // A remark added, then the user file's row removed: save leaves that file alone.
    editor.grdSettings_MouseDown(RowNamed("A"));
    editor.mnuAddRemark_Click();
    EXPECT_TRUE(editor.remarkBoxShown);
    editor.txtRemark = "added";
    editor.btnSaveRemark_Click();
    editor.grdSettings_MouseDown(RowNamed("USER SETTINGS"));
    editor.mnuRemoveSection_Click();
    tmp.write("config/varnel/user.ini", "[untouched]\r\n");
    editor.btnSave_Click();
    EXPECT_EQ(TempAppFolder::read(project), "[A]\r\n;added\r\nk=1\r\nnew=5\r\n");
    EXPECT_EQ(TempAppFolder::read(user), "[untouched]\r\n");
    EXPECT_EQ(TempAppFolder::read(system), "[A]\r\n;added\r\nk=1\r\nnew=5\r\n[S]\r\nz=9\r\n");
}

TEST_F(SettingsEditor, BrokenLinesAreSkippedWithALogLineAndNothingIsWrittenOnLoading) {
    const std::string text = "orphan=1\r\n[A]\r\nk=1\r\nnot a setting\r\n[B\r\nm=2\r\n";
    Load("", text, "");
    EXPECT_EQ(Outline(), "1 PROJECT SETTINGS\n1 USER SETTINGS\n2 A\n3 k=1\n3 m=2\n1 SYSTEM SETTINGS\n");
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].text, user + " line 1: a key before any section is skipped");
    EXPECT_EQ(log.entries[1].text, user + " line 4: neither a section nor a key, skipped: not a setting");
    EXPECT_EQ(log.entries[2].text, user + " line 5: neither a section nor a key, skipped: [B");
    EXPECT_EQ(TempAppFolder::read(user), text);
}

TEST_F(SettingsEditor, OnScreenTheOutlineShowsTheMergedFiles) {
    Load("[Survey]\r\n;the survey\r\nb=2\r\n", "[Display]\r\nGridFont=8.25\r\n",
         "[Folders]\r\nDWG=/data\r\n");
    frmSettingsView view(editor);
    view.show();
    QTreeWidget* tree = view.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->child(0)->text(1), "8.25");
    tree->topLevelItem(1)->child(0)->child(0)->setText(1, "9"); // edited in place
    EXPECT_EQ(editor.grdSettings[static_cast<std::size_t>(RowNamed("GridFont"))].value, "9");
    view.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/frmSettings.png");
}

} // namespace
