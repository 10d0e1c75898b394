/*
 * Builds a text report in memory, sizes its window and passes the text on to a file or the
 * drawing. LoadVarnelNotepad starts a new text, AddFooter then appends to it, and the save and
 * plan buttons take whatever Text holds at that moment. The window, the chooser and the drawing
 * work are reached through callbacks, each tested before use, so the class also runs with none of
 * them set.
 */
#include "frmNotepad.h"

#include "core/AppFolders.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"

#include <algorithm>

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kCharWidth = 135, kLineHeight = 210, kHeightExtra = 1410;
constexpr int kButtonWidth = 1215, kButtonHeight = 375, kButtonGap = 120;

// A button's handler: a failure is logged under its name and shown in the error box.
void GuardedHandler(const char* name, const std::function<void()>& body) {
    vn::GuardedEvent(name, body);
}

} // namespace

bool frmNotepad::LoadVarnelNotepad(const std::string& file, bool showMe, const std::string& title) {
    return vn::Guarded("LoadVarnelNotepad", 362, [&] {
        Text.clear();
        if (!title.empty())
            Text = "   " + title + kCrLf + "   " + std::string(title.size(), '=') + kCrLf + kCrLf;
        if (!file.empty()) {
            const int handle = Qivutils::OpenFile(file, Qivutils::InputNotEmpty, true);
            // The title block is already in Text at this point, but the size and visibility are
            // still the previous ones.
            if (handle < 0) return false;
            int longest = 0, lines = 0;
            for (std::string line; Qivutils::ReadTextLine(handle, line); ++lines) {
                Text += line + kCrLf;
                longest = std::max(longest, int(line.size()));
            }
            Qivutils::CloseFile(handle);
            // A longest line of 40 bytes gives 135 * 40 + 135 = 5535 twips, and 10 lines give 210
            // * 10 + 1410 = 3510. The title is not measured.
            Width = kCharWidth * std::clamp(longest, 16, 80) + kCharWidth;
            Height = kLineHeight * std::clamp(lines, 5, 32) + kHeightExtra;
        }
        if (showMe) {
            Visible = true;
            if (show) show();
        }
        return true;
    });
}

void frmNotepad::AddFooter(const std::string& footer) {
    const std::string indent(10, ' ');
    Text += kCrLf;
    Text += indent + footer + " Report From Varnel 5 by Orlith" + kCrLf;
    Text += indent + "Time:" + vn::DateTimeText() + kCrLf;
    Text += indent + "User:" + VN5::VN5GetINI("GENERAL", "USERNAME") + kCrLf;
    Text += indent + "Company:" + VN5::VN5GetINI("GENERAL", "COMPANYNAME") + kCrLf;
}

bool frmNotepad::SaveText(const std::string& path) const {
    std::string error;
    // The closing CR LF goes to the file only; Text is unchanged, so a second save writes the same
    // contents.
    if (vn::files::ReplaceFileContents(path, Text + kCrLf, &error)) return true;
    VN5::ShowMessage("The report could not be saved to " + path + ": " + error);
    return false;
}

void frmNotepad::cmdSave_Click() {
    GuardedHandler("cmdSave_Click", [&] {
        const std::string path = chooseSaveFile ? chooseSaveFile() : std::string();
        if (!path.empty()) SaveText(path);
    });
}

void frmNotepad::cmdAddToPlan_Click() {
    GuardedHandler("cmdAddToPlan_Click", [&] {
        // Tag goes by reference, so the callback can change it for later clicks.
        if (addToPlan) addToPlan(Text, Tag);
    });
}

void frmNotepad::cmdDisplay_Click() {
    GuardedHandler("cmdDisplay_Click", [&] {
        if (display) display();
    });
}

void frmNotepad::cmdCreateFeature_Click() {
    GuardedHandler("cmdCreateFeature_Click", [&] {
        if (createAsFeature) createAsFeature();
        CreateFeatureVisible = false;
    });
}

void frmNotepad::Form_Unload() {
    // LoadVarnelNotepad does not clear Tag, so it is emptied here before another report uses the
    // window.
    Tag.clear();
    Visible = false;
}

frmNotepad::Layout frmNotepad::Form_Resize() {
    Width = std::max(Width, kMinWidth);
    Height = std::max(Height, kMinHeight);
    Layout l;
    // At 6250 by 2500 the text box is 6130 by 1600, the buttons start at 1660, Close at 4915
    // across and Display at 3580.
    l.text = {0, 0, Width - 120, Height - 900};
    const int top = l.text.height + 60;
    l.close = {l.text.width - kButtonWidth, top, kButtonWidth, kButtonHeight};
    l.addToPlan = {0, top, kButtonWidth, kButtonHeight};
    l.saveAs = {kButtonWidth + kButtonGap, top, kButtonWidth, kButtonHeight};
    l.createFeature = {2820, top, 1455, kButtonHeight};
    l.display = {l.close.left - kButtonWidth - kButtonGap, top, kButtonWidth, kButtonHeight};
    return l;
}
