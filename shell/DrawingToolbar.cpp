#include "DrawingToolbar.h"

#include "ClickModes.h"
#include "ToolbarLayout.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"

#include <algorithm>
#include <cctype>

namespace vn::shell {

namespace {

// The box rule shared by the layer, line-style and text-style boxes.
std::string SetBox(std::string& current, const std::string& name) {
    if (name.empty() || name == "-1") return current;
    current = name;
    return {};
}

// The band of that name, made hidden when missing. Its type and caption are set
// either way: a layout saved by an older version may hold the band as a
// top-level menu captioned with its internal name.
Band& EnsureBand(ToolbarLayout& layout, const char* name, const char* caption, int type) {
    if (Band* band = layout.findband(name)) {
        band->type = type;
        band->caption = caption;
        return *band;
    }
    Band band;
    band.name = name;
    band.caption = caption;
    band.type = type;
    band.visible = false;
    layout.bands.push_back(std::move(band));
    return layout.bands.back();
}

Band& SnapBand(ToolbarLayout& layout) {
    Band& band = EnsureBand(layout, kSnapBand, "Object Snap", kToolbar);
    for (const SnapTool& snap : kSnapTools) {
        const bool present = std::any_of(band.tools.begin(), band.tools.end(), [&](const Tool& t) {
            return vb::LCase(t.name) == vb::LCase(snap.name);
        });
        if (present) continue;
        Tool tool;
        tool.id = layout.GetUniqueToolID();
        tool.name = tool.caption = snap.name;
        band.tools.push_back(tool);
    }
    return band;
}

} // namespace

void DrawingToolbar::Tell(const std::string& line) const {
    if (feedback) feedback(line);
}

void DrawingToolbar::ToolStatesChanged() const {
    if (toolStatesChanged) toolStatesChanged();
}

void DrawingToolbar::SetToolCaption(const char* tool, const std::string& text) {
    if (Tool* t = layout_.findtool(tool)) {
        t->caption = text;
        ToolStatesChanged();
    }
}

// ---- toolbar boxes ----

std::string DrawingToolbar::SetLayerBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentLayer, name);
    if (result.empty()) SetToolCaption("toolLayers", state_.CurrentLayer);
    return result;
}

bool DrawingToolbar::EnterLayerName(const std::string& typed) {
    const std::string name = vb::Trim(typed);
    if (name.empty() || name == "-1" || name == state_.CurrentLayer) return false;
    CADDocument* drawing = cad_.GetVD();
    if (!drawing || !drawing->HasLayer(name)) {
        if (VN5::ShowMessage("Create New Layer '" + name + "'", vb::YesNo, vn::kProgramTitle) != vb::Yes)
            return false;
        cad_.Layers().SafeLayer(name);
    }
    SetLayerBox(name);
    return true;
}

std::string DrawingToolbar::SetStyleBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentLineStyle, name);
    if (result.empty()) SetToolCaption("toolStyles", state_.CurrentLineStyle);
    return result;
}

std::string DrawingToolbar::SetTextStyleBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentTextStyle, name);
    if (result.empty()) SetToolCaption("toolTextStyle", state_.CurrentTextStyle);
    return result;
}

int DrawingToolbar::SetColorBox(int index) {
    if (index == -1) return state_.CurrentColour;
    state_.CurrentColour = static_cast<std::int16_t>(index);
    ToolStatesChanged(); // the window repaints the swatch of "toolColor"
    return 1;
}

// ---- object snap ----

void DrawingToolbar::SetSnapMode(const std::string& command) {
    const std::string name = vb::LCase(command);
    Band& band = SnapBand(layout_);
    if (name == "snapoff") {
        for (Tool& tool : band.tools) tool.ticked = false;
    } else {
        auto it = std::find_if(band.tools.begin(), band.tools.end(),
                               [&](const Tool& t) { return vb::LCase(t.name) == name; });
        if (it == band.tools.end()) return Tell(command + " is not a snap; the snaps are unchanged");
        if (name == "snapsurvey" && !it->ticked)
            for (Tool& tool : band.tools) tool.ticked = false;
        it->ticked = !it->ticked;
    }
    cad_.snap(SnapFlags());
    ToolStatesChanged();
}

std::int32_t DrawingToolbar::SnapFlags() const {
    std::int32_t flags = 0;
    const Band* band = layout_.findband(kSnapBand);
    if (!band) return 0;
    for (const Tool& tool : band->tools)
        for (const SnapTool& snap : kSnapTools)
            if (tool.ticked && vb::LCase(tool.name) == vb::LCase(snap.name)) flags += snap.flag;
    return flags;
}

// ---- screen grid ----

void DrawingToolbar::toggleScreenGrid() {
    Tool* tool = layout_.findtool("grid");
    GridSettings& grid = vn::App().UserSettings.ScreenGrid;
    const bool on = tool ? !tool->ticked : !grid.bDoGrid;
    if (tool) tool->ticked = on;
    grid.bDoGrid = grid.bDoText = on;
    ToolStatesChanged();
    cad_.Redraw();
}

// ---- paper space ----

std::string DrawingToolbar::AddPaperSpaceDropDown(std::string name, bool bMakeUnique) {
    // A pop-up: it opens as the "Layouts" submenu of the Paper Space menu.
    Band& band = EnsureBand(layout_, kPaperSpaceBand, "Layouts", kPopup);
    Tool tool;
    tool.id = layout_.GetUniqueToolID();
    if (name.empty()) {
        band.tools.clear();
        tool.name = "titleblock";
        tool.caption = "New Layout";
        band.tools.push_back(tool);
        ToolStatesChanged();
        return name;
    }
    if (bMakeUnique) {
        int next = 1;
        for (size_t i = band.tools.size(); i-- > 1;) {
            const std::string& caption = band.tools[i].caption;
            if (caption.compare(0, name.size(), name) != 0) continue;
            next = int(vb::Val(caption.substr(name.size()))) + 1;
            break;
        }
        name += (next < 10 ? "0" : "") + std::to_string(next);
    }
    tool.name = "PS " + name;
    tool.caption = name;
    band.tools.push_back(tool);
    ToolStatesChanged();
    return name;
}

void DrawingToolbar::RemovePaperSpaceDropDown(const std::string& name) {
    Band* band = layout_.findband(kPaperSpaceBand);
    if (!band) return;
    std::erase_if(band->tools, [&](const Tool& t) { return t.caption == name; });
    ToolStatesChanged();
}

} // namespace vn::shell
