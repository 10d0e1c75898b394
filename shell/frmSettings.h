#pragma once
// The settings editor's logic ("Settings"): the three settings files (project,
// user, system) shown as one outline of files, sections and keys, merged with
// the store's priority (a section in two files shows once, under the first; a
// key shows the first file's value), edited in place and written back so that
// each file also holds everything shown above it. frmSettingsView (ui/) shows
// it; the command "opts" opens it.
//
// The outline is kept flat: rows in display order, each with its level (1 file,
// 2 section, 3 key); a row's children are the rows after it of a higher level.
#include <functional>
#include <string>
#include <vector>

struct SettingsRow {
    int level = 1;      // 1 file, 2 section, 3 key
    std::string name;   // file caption, section in capitals, or key as written
    std::string value;  // file path (file rows), key value (key rows)
    std::string remark; // lines separated by CR LF
};

// What the popup menu offers on the row that was right-clicked.
struct SettingsMenu {
    bool shown = false;
    bool addSection = false, removeSection = false, addItem = false, removeItem = false;
    bool addRemark = false, editRemark = false, deleteRemark = false;
};

class frmSettings {
public:
    static constexpr const char* kCaption = "Settings";
    struct Files {
        std::string project, user, system;
    };

    std::vector<SettingsRow> grdSettings;
    int currentRow = -1;
    bool editCurrentCell = false; // a new row waits for its name to be typed
    // The remark box: shown (and the tree disabled) while a remark is edited.
    bool remarkBoxShown = false;
    std::string txtRemark;
    std::string lblRemark; // the remark shown under the mouse
    // Runs after a save: the main window reads every setting again.
    std::function<void()> loadSettings;

    void Form_Load(const Files& files);
    void ReadIniFile(int fileRow);
    void btnSave_Click();

    void grdSettings_MouseMove(int row);
    SettingsMenu grdSettings_MouseDown(int row);
    void mnuAddSection_Click();
    void mnuRemoveSection_Click();
    void mnuAddItem_Click();
    void mnuRemoveItem_Click();
    void mnuAddRemark_Click();
    void mnuEditRemark_Click();
    void mnuDeleteRemark_Click();
    void btnSaveRemark_Click();

    // Outline helpers (also used by the view).
    int SubtreeEnd(int row) const; // one past the row's last descendant
    int ParentOf(int row) const;   // -1 for a file row

private:
    int menuRow_ = -1;
    int SectionForCommand(bool keyRowTakesItsSection) const;
    int LastSectionOfFile(int fileRow) const;
    void SortChildren(int parent);
    std::string FileText(int fileRow) const;
};
