// The toolbar layout of the main window: loading and merging it, the fixed
// zooms, tool clicks, the undo list's tools and saving the layout.
#include "core/VbNumber.h"
#include "frmAlpha.h"

#include "MainWindowView.h"
#include "Resources.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmStatus.h"

#include <algorithm>
#include <cctype>

using vn::shell::Band;
using vn::shell::Tool;

namespace {

constexpr const char* kLayoutFilter = "Toolbar Layout (*.tb2)|*.tb2";

} // namespace

// LoadUserMenu falls back to this file, and SaveLayout refuses to write over it.
std::string frmAlpha::SystemLayoutPath() const {
    return vn::shell::ResourcesFolder() + "/menu.tb2";
}

// The layout comes from the file named by the UserMenu setting when that file has data, else from
// the default. A user layout is then topped up from the default with the menus and tools it lacks.
// An unreadable default raises an error, since nothing is left to fall back to.
void frmAlpha::LoadUserMenu() {
    vn::Guarded("LoadUserMenu", 858, [&] {
        const std::string system = SystemLayoutPath();
        std::string path = VN5::VN5GetINI("GENERAL", "UserMenu");
        if (!Qivutils::FileHasData(path)) path = system;
        std::string error;
        if (path != system && !Layout.Load(path, error)) {
            // A layout that cannot be read never leaves an empty window.
            VN5::ShowMessage("The toolbar layout could not be read:\r\n" + error +
                             "\r\nThe default layout is used instead.");
            path = system;
        }
        // True both when no user file had data and when loading it failed just above; either way
        // the default is loaded here.
        if (path == system) {
            if (!Layout.Load(system, error))
                vn::Raise(858, "The default toolbar layout could not be read: " + error);
        } else {
            // The default goes into a second layout that serves as the source for the merge, so
            // Layout keeps the user's arrangement.
            vn::shell::ToolbarLayout systemLayout;
            if (!systemLayout.Load(system, error))
                vn::Raise(858, "The default toolbar layout could not be read: " + error);
            // Menus the user's layout predates (the Help menu) take their tools
            // from where that layout holds them; kept like the new commands.
            const bool menusAdded = Layout.AdoptMissingMenus(systemLayout) > 0;
            // Saved at once, because the save further down runs only when single tools were
            // missing too. A failed save is just reported; the menus stay in the layout in memory.
            if (menusAdded && !Layout.Save(path, error)) status_.AddFeedBack(error);
            if (Layout.MergeMissingTools(systemLayout) > 0) {
                VN5::ShowMessage(
                    "New Commands have been added to the system, but are not used in your toolbars\r\n"
                    "They have been added to a New Commands Toolbox, but you can move them if you wish.");
                // Kept in the user's layout, so the next start does not ask again.
                if (!Layout.Save(path, error)) status_.AddFeedBack(error);
            }
        }
        // The undo list and the undo and redo states are filled into the newly loaded bands before
        // layoutChanged is called.
        RefreshUndoTools();
        if (layoutChanged) layoutChanged();
    });
}

void frmAlpha::LoadGeneralToolBars() {
    vn::Guarded("LoadGeneralToolBars", 856, [&] {
        Band* band = Layout.findband("subFixedZooms");
        if (!band) return;
        // Emptied first, so a repeated call replaces the zooms instead of adding them again.
        band->tools.clear();
        const std::string scales = VN5::VN5GetINI("GENERAL", "FixedZooms");
        const std::string list = scales.empty() ? "100,250,500,1000,5000,10000" : scales;
        // There is one field more than there are commas: the built-in list has five commas and
        // gives six tools. Fields count from 0.
        for (int n = 0, count = Qivutils::CountOccurrences(list, ",") + 1; n < count; ++n) {
            const std::string scale = Qivutils::GetCommaField(n, list);
            // The name doubles as the command line: the scale 500 gives a tool captioned "1:500",
            // whose click runs "FZ 500 ".
            Tool tool{Layout.GetUniqueToolID(), "FZ " + scale, "1:" + scale};
            Layout.findband("subFixedZooms")->tools.push_back(tool);
        }
        if (layoutChanged) layoutChanged();
    });
}

// A few names are handled here; for other tools the name itself is the command. The undo tools are
// refreshed afterwards because the click may have changed the undo list; "exit" returns before
// that.
void frmAlpha::activebar_ToolClick(const Tool& clicked) {
    const Tool tool = clicked; // the click may rebuild the layout the tool lives in
    vn::GuardedEvent("activebar_ToolClick", [&] {
        if (tool.name == "exit") {
            activebar_QueryUnload();
            return;
        }
        if (tool.name == "paste") {
            // The clipboard text is added after what the command line already holds; it is not run
            // here.
            if (clipboardText) status_.SetCommandText(status_.CommandText() + clipboardText());
        } else if (tool.name == "PERFORMUNDO") {
            // The entries of the undo list all share this name, so the id that RefreshUndoTools
            // copied from the entry tells which one was picked.
            commandUndo_.PerformUndo(tool.id);
            CountChange(); // the project changed back: closing asks to save it
        } else if (tool.name == "undo") {
            commandUndo_.PerformUndo(commandUndo_.NewestUndoableId());
            CountChange();
        } else if (tool.name == "redo") {
            commandUndo_.PerformRedo();
            CountChange();
        } else {
            RunCommand(tool.name + " "); // the line is empty for the next command
        }
        RefreshUndoTools();
    });
}

void frmAlpha::activebar_BandOpen(const std::string& name) {
    vn::GuardedEvent("activebar_BandOpen", [&] {
        Band* opened = Layout.findband(name);
        if (!opened) return;
        if (name == "subTri") {
            if (Tool* shading = Layout.findtool("toolShading"))
                shading->ticked = vn::App().ProjectSettings.ModelSettings.bBanding;
            return;
        }
        if (name != "toolsmenu" && name != "mnuToolbars") return;
        // Built apart and moved in at the end, replacing whatever the band held from an earlier
        // opening.
        std::vector<Tool> list;
        for (const Band& band : Layout.bands) {
            if (band.type != vn::shell::kToolbar) continue;
            // The name is the "tb <band>" command that RegisterToolbarCommands registers, so
            // clicking the entry shows or hides that toolbar. Ids are positions in this list,
            // starting at 0.
            Tool tool{static_cast<std::int32_t>(list.size()), "tb " + band.name, band.caption, band.visible};
            tool.checkItem = true;
            list.push_back(tool);
        }
        if (name == "toolsmenu") {
            Tool refresh{static_cast<std::int32_t>(list.size()), "tbrefresh", "Refresh Toolbars"};
            refresh.beginGroup = true;
            list.push_back(refresh);
        }
        opened->tools = std::move(list);
    });
}

// The undo list band and the enabled state of "undo" and "redo" follow the list.
void frmAlpha::RefreshUndoTools() {
    // A layout without this band still gets its undo and redo states below.
    if (Band* list = Layout.findband("mnuUndoList")) {
        list->tools.clear();
        for (const UndoEntry& entry : commandUndo_.Entries())
            list->tools.push_back(Tool{entry.id, "PERFORMUNDO", entry.caption, false, true, entry.visible});
    }
    // Every band is searched, because the same tool may stand in more than one of them.
    for (Band& band : Layout.bands)
        for (Tool& tool : band.tools) {
            if (tool.name == "undo") tool.enabled = commandUndo_.UndoToolEnabled();
            if (tool.name == "redo") tool.enabled = commandUndo_.RedoToolEnabled();
        }
    if (toolStatesChanged) toolStatesChanged();
}

void frmAlpha::SaveLayout(bool changed) {
    vn::GuardedEvent("SaveLayout", [&] {
        if (changed && VN5::ShowMessage("Do you want to save your changes\r\n"
                                        "If you do not they will be lost next time you restart Varnel",
                                        vb::YesNo, "Save Menu") != vb::Yes)
            return;
        // The file is asked for again while the default layout is chosen; a cancelled dialog or a
        // finished save ends the loop.
        for (;;) {
            std::string path =
                view_.SelectFile("Save the toolbar layout", kLayoutFilter,
                                 Qivutils::GetFolder(VN5::VN5GetINI("GENERAL", "UserMenu")), false);
            if (path.empty()) return;
            // The length is tested first because size() - 4 would wrap round for a shorter name.
            // "my" becomes "my.tb2", while "MY.TB2" stays as it is.
            if (path.size() < 4 || vb::UCase(path.substr(path.size() - 4)) != ".TB2") path += ".tb2";
            // Compared after the extension is added, so "menu" typed in the resources folder is
            // caught as well.
            if (vb::UCase(path) == vb::UCase(SystemLayoutPath())) {
                VN5::ShowMessage("Please do NOT overwrite the default system menu");
                continue;
            }
            std::string error;
            if (!Layout.Save(path, error)) vn::Raise(858, error);
            // Reached only when the save worked; after a failed one the old UserMenu setting
            // stays.
            VN5::VN5SetINI("GENERAL", "UserMenu", path, VN5::UserLevel);
            return;
        }
    });
}

// For each of the two flags 1 sets it, 0 clears it and -1 flips it. Other values, such as 99,
// leave it alone and only bring the ticks into line with it.
void frmAlpha::UpdateTriButtonStatus(int tri, int cont) {
    vn::Guarded("UpdateTriButtonStatus", 970, [&] {
        vn::ModelSettings& model = vn::App().ProjectSettings.ModelSettings;
        const auto apply = [this](const char* toolName, bool& flag, int how) {
            // Without the tool in the layout the model's flag stays untouched too.
            if (!Layout.findtool(toolName)) return;
            if (how == 1 || how == 0) flag = how == 1;
            if (how == -1) flag = !flag;
            // The toolbar's button and the menu's entry alike.
            for (Band& band : Layout.bands)
                for (Tool& tool : band.tools)
                    if (vb::EqualsNoCase(tool.name, toolName)) tool.ticked = flag;
        };
        apply("toolTri", model.bTRI, tri);
        apply("toolCont", model.bCont, cont);
        if (toolStatesChanged) toolStatesChanged();
        // A call that only refreshes the ticks, with 99 twice, needs no redraw.
        if (tri != 99 || cont != 99) entities_.Redraw();
    });
}

void frmAlpha::UpdateIconStatuses() {
    UpdateTriButtonStatus(99, 99);
}

// The handlers keep a pointer to this window, so it must live as long as the keywords can be run.
void frmAlpha::RegisterToolbarCommands() {
    keywords_.Register("toolcont", [this](const std::string&) { UpdateTriButtonStatus(99, -1); });
    // Captured by copy in the handlers below, since they run after this local has gone.
    const auto toggle = [this](const std::string& band) {
        if (Layout.ToggleToolbar(band) && layoutChanged) layoutChanged();
    };
    // "tb <band>": a band the layout does not have is refused naming it.
    keywords_.Register("tb", [this, toggle](const std::string& band) {
        // toggle passes over a failed ToggleToolbar in silence, so a band name typed by the user
        // is checked first.
        if (!Layout.findband(band))
            vn::RefuseInput("There is no toolbar \"" + band + "\" to show or hide; nothing changed");
        toggle(band);
    });
    keywords_.Register("textfuncs", [toggle](const std::string&) { toggle("barText"); });
    keywords_.Register("toolrawfly", [toggle](const std::string&) { toggle("barGrids"); });
    // "lm80": the handheld's band (it hosts no window) shown, the layout laid out again.
    keywords_.Register("lm80", [this](const std::string&) {
        Band* band = Layout.findband("barLM80");
        if (!band) return status_.AddFeedBack("The toolbar layout has no band barLM80");
        band->visible = true;
        if (layoutChanged) layoutChanged();
    });
    // false skips the question and goes straight to the file dialog.
    keywords_.Register("viewsavelayout", [this](const std::string&) { SaveLayout(false); });
}
