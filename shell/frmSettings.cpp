#include "frmSettings.h"

#include "core/ProgramLog.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

const char* const kFileCaptions[] = {"PROJECT SETTINGS", "USER SETTINGS", "SYSTEM SETTINGS"};

bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// The grid's generic ascending order: numbers by value, other text alphabetically.
bool GenericLess(const std::string& a, const std::string& b) {
    if (IsNumber(a) && IsNumber(b)) return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
    return vb::LCase(a) < vb::LCase(b);
}

void AppendRemark(std::string& remark, const std::string& line) {
    if (!remark.empty()) remark += "\r\n";
    remark += line;
}

// A remark written back: ";" before each of its lines.
std::string RemarkLines(const std::string& remark) {
    std::string text;
    for (const std::string& line : vn::files::SplitLines(remark)) text += ";" + line + "\r\n";
    return text;
}

} // namespace

int frmSettings::SubtreeEnd(int row) const {
    int end = row + 1;
    while (end < static_cast<int>(grdSettings.size()) && grdSettings[end].level > grdSettings[row].level)
        ++end;
    return end;
}

int frmSettings::ParentOf(int row) const {
    for (int r = row - 1; r >= 0; --r)
        if (grdSettings[r].level < grdSettings[row].level) return r;
    return -1;
}

void frmSettings::Form_Load(const Files& files) {
    vn::Guarded("Form_Load", 0, [&] {
        grdSettings.clear();
        remarkBoxShown = false;
        const std::string* paths[] = {&files.project, &files.user, &files.system};
        for (int i = 0; i < 3; ++i) {
            grdSettings.push_back({1, kFileCaptions[i], *paths[i], {}});
            ReadIniFile(static_cast<int>(grdSettings.size()) - 1);
        }
        currentRow = 0;
    });
}

// Sorts the children of a row (each with its own children) in the generic order.
void frmSettings::SortChildren(int parent) {
    const int end = SubtreeEnd(parent);
    std::vector<std::vector<SettingsRow>> blocks;
    for (int r = parent + 1; r < end; r = SubtreeEnd(r))
        blocks.emplace_back(grdSettings.begin() + r, grdSettings.begin() + SubtreeEnd(r));
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return GenericLess(a[0].name, b[0].name); });
    int at = parent + 1;
    for (const auto& block : blocks)
        for (const SettingsRow& row : block) grdSettings[at++] = row;
}

// One file into the outline under its row. Lines that are neither a section, a
// key nor a remark are skipped with a line in the log naming the file and line.
void frmSettings::ReadIniFile(int fileRow) {
    vn::Guarded("ReadIniFile", 404, [&] {
        const std::string path = grdSettings[fileRow].value;
        const std::string caption = grdSettings[fileRow].name;
        const auto text = vn::files::ReadWholeFile(path);
        if (!text || text->empty()) return;
        static const std::regex remark(";(.+)"), section(R"(\[(.+)\])"), key("([^=]+)=(.+)"),
            emptyKey(R"([^=]+=\s*)");
        auto fileRowNow = [&] {
            for (int r = 0; r < static_cast<int>(grdSettings.size()); ++r)
                if (grdSettings[r].level == 1 && grdSettings[r].name == caption) return r;
            return -1;
        };
        int current = -1;
        int lineNumber = 0;
        for (std::string line : vn::files::SplitLines(*text)) {
            ++lineNumber;
            for (std::smatch m; std::regex_search(line, m, remark);) {
                AppendRemark(grdSettings.back().remark, m[1].str());
                line.erase(static_cast<std::size_t>(m.position(0)));
            }
            std::smatch m;
            if (std::regex_search(line, m, section)) {
                if (current >= 0) SortChildren(current);
                const std::string name = vb::UCase(m[1].str());
                current = -1;
                for (int r = 0; r < static_cast<int>(grdSettings.size()) && current < 0; ++r)
                    if (grdSettings[r].level == 2 && grdSettings[r].name == name) current = r;
                if (current < 0) {
                    current = SubtreeEnd(fileRowNow());
                    grdSettings.insert(grdSettings.begin() + current, SettingsRow{2, name, {}, {}});
                }
            } else if (std::regex_search(line, m, key)) {
                if (current < 0) {
                    INIutils::WriteLog(path + " line " + std::to_string(lineNumber) +
                                       ": a key before any section is skipped");
                    continue;
                }
                const std::string name = m[1].str();
                const int end = SubtreeEnd(current);
                bool known = false;
                for (int r = current + 1; r < end; ++r)
                    known |= vb::LCase(grdSettings[r].name) == vb::LCase(name);
                if (!known)
                    grdSettings.insert(grdSettings.begin() + end, SettingsRow{3, name, m[2].str(), {}});
            } else if (!std::regex_match(line, emptyKey) &&
                       line.find_first_not_of(" \t") != std::string::npos) {
                INIutils::WriteLog(path + " line " + std::to_string(lineNumber) +
                                   ": neither a section nor a key, skipped: " + line);
            }
        }
        if (current >= 0) SortChildren(current);
        SortChildren(fileRowNow());
    });
}

std::string frmSettings::FileText(int fileRow) const {
    std::string text;
    const int end = SubtreeEnd(fileRow);
    for (int r = fileRow + 1; r < end; ++r) {
        const SettingsRow& row = grdSettings[r];
        if (row.level == 2)
            text += "[" + row.name + "]\r\n";
        else
            text += row.name + "=" + row.value + "\r\n";
        text += RemarkLines(row.remark);
    }
    return text;
}

// Each file in turn receives the lines of the file written before it, then
// its own; the whole text goes in place at once, so a failed write keeps the
// old file.
void frmSettings::btnSave_Click() {
    vn::GuardedEvent("btnSave_Click", [&] {
        std::string above;
        for (int r = 0; r < static_cast<int>(grdSettings.size()); ++r) {
            if (grdSettings[r].level != 1) continue;
            const std::string text = above + FileText(r);
            if (grdSettings[r].value.empty()) continue; // no project open: no project file to write
            std::string error;
            if (!vn::files::ReplaceFileContents(grdSettings[r].value, text, &error))
                vn::Raise(75, grdSettings[r].value + ": " + error);
            above = text;
        }
        if (loadSettings) loadSettings();
    });
}

// The remark of the row, else the outermost ancestor's that has one.
void frmSettings::grdSettings_MouseMove(int row) {
    lblRemark.clear();
    if (row < 1 || row >= static_cast<int>(grdSettings.size())) return;
    lblRemark = grdSettings[row].remark;
    if (!lblRemark.empty()) return;
    for (int r = ParentOf(row); r >= 0; r = ParentOf(r))
        if (!grdSettings[r].remark.empty()) lblRemark = grdSettings[r].remark;
}

SettingsMenu frmSettings::grdSettings_MouseDown(int row) {
    SettingsMenu menu;
    if (row < 1 || row >= static_cast<int>(grdSettings.size())) return menu;
    menuRow_ = row;
    const SettingsRow& r = grdSettings[row];
    menu.shown = true;
    menu.addRemark = r.remark.empty();
    menu.editRemark = menu.deleteRemark = !r.remark.empty();
    menu.addSection = true;
    menu.removeSection = r.level < 3;
    menu.addItem = r.level > 1;
    menu.removeItem = r.level == 3;
    return menu;
}

int frmSettings::LastSectionOfFile(int fileRow) const {
    int last = -1;
    const int end = SubtreeEnd(fileRow);
    for (int r = fileRow + 1; r < end; ++r)
        if (grdSettings[r].level == 2) last = r;
    if (last < 0) vn::Raise(5, grdSettings[fileRow].name + " has no section");
    return last;
}

// The section a menu command works on; -1 for a key row when it takes none.
int frmSettings::SectionForCommand(bool keyRowTakesItsSection) const {
    const SettingsRow& row = grdSettings.at(menuRow_);
    if (row.level == 1) return LastSectionOfFile(menuRow_);
    if (row.level == 2) return menuRow_;
    return keyRowTakesItsSection ? ParentOf(menuRow_) : -1;
}

void frmSettings::mnuAddSection_Click() {
    vn::GuardedEvent("mnuAddSection_Click", [&] {
        const int section = SectionForCommand(false);
        if (section < 0) return;
        currentRow = SubtreeEnd(section);
        grdSettings.insert(grdSettings.begin() + currentRow, SettingsRow{2, {}, {}, {}});
        editCurrentCell = true;
    });
}

void frmSettings::mnuRemoveSection_Click() {
    vn::GuardedEvent("mnuRemoveSection_Click", [&] {
        grdSettings.erase(grdSettings.begin() + menuRow_, grdSettings.begin() + SubtreeEnd(menuRow_));
        currentRow = std::min(menuRow_, static_cast<int>(grdSettings.size()) - 1);
    });
}

void frmSettings::mnuAddItem_Click() {
    vn::GuardedEvent("mnuAddItem_Click", [&] {
        const int section = SectionForCommand(true);
        currentRow = SubtreeEnd(section);
        grdSettings.insert(grdSettings.begin() + currentRow, SettingsRow{3, {}, {}, {}});
        editCurrentCell = true;
    });
}

void frmSettings::mnuRemoveItem_Click() {
    vn::GuardedEvent("mnuRemoveItem_Click", [&] {
        grdSettings.erase(grdSettings.begin() + menuRow_);
        currentRow = std::min(menuRow_, static_cast<int>(grdSettings.size()) - 1);
    });
}

void frmSettings::mnuAddRemark_Click() {
    remarkBoxShown = true;
    txtRemark.clear();
}

void frmSettings::mnuEditRemark_Click() {
    remarkBoxShown = true;
    txtRemark = grdSettings.at(menuRow_).remark;
}

void frmSettings::mnuDeleteRemark_Click() {
    grdSettings.at(menuRow_).remark.clear();
}

void frmSettings::btnSaveRemark_Click() {
    remarkBoxShown = false;
    grdSettings.at(menuRow_).remark = txtRemark;
    txtRemark.clear();
}
