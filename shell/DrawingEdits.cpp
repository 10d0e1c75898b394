#include "DrawingEdits.h"

#include "AppGlobals.h"
#include "ClickModes.h"
#include "Messages.h"
#include "QivText.h"
#include "ToolbarLayout.h"
#include "VbNumber.h"
#include "VnError.h"
#include "core/hosts/CADctrl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vn::shell {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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
        const bool present = std::any_of(band.tools.begin(), band.tools.end(),
                                         [&](const Tool& t) { return Lower(t.name) == Lower(snap.name); });
        if (present) continue;
        Tool tool;
        tool.id = layout.GetUniqueToolID();
        tool.name = tool.caption = snap.name;
        band.tools.push_back(tool);
    }
    return band;
}

} // namespace

std::string PointCsv(const std::vector<double>& p) {
    auto at = [&](size_t i) { return vb::FormatFixed(i < p.size() ? p[i] : 0.0, 3); };
    return at(0) + "," + at(1) + "," + at(2);
}

void DrawingEdits::Tell(const std::string& line) const {
    if (feedback) feedback(line);
}

void DrawingEdits::ToolStatesChanged() const {
    if (toolStatesChanged) toolStatesChanged();
}

void DrawingEdits::SetToolCaption(const char* tool, const std::string& text) {
    if (Tool* t = layout_.findtool(tool)) {
        t->caption = text;
        ToolStatesChanged();
    }
}

// ---- toolbar boxes ----

std::string DrawingEdits::SetLayerBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentLayer, name);
    if (result.empty()) SetToolCaption("toolLayers", state_.CurrentLayer);
    return result;
}

bool DrawingEdits::EnterLayerName(const std::string& typed) {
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

std::string DrawingEdits::SetStyleBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentLineStyle, name);
    if (result.empty()) SetToolCaption("toolStyles", state_.CurrentLineStyle);
    return result;
}

std::string DrawingEdits::SetTextStyleBox(const std::string& name) {
    const std::string result = SetBox(state_.CurrentTextStyle, name);
    if (result.empty()) SetToolCaption("toolTextStyle", state_.CurrentTextStyle);
    return result;
}

int DrawingEdits::SetColorBox(int index) {
    if (index == -1) return state_.CurrentColour;
    state_.CurrentColour = static_cast<std::int16_t>(index);
    ToolStatesChanged(); // the window repaints the swatch of "toolColor"
    return 1;
}

// ---- edits of the CAD selection ----

bool DrawingEdits::HasSelection() {
    if (vb::Val(cad_.Selection().GetSelectionInfo("COUNT")) > 0) return true;
    VN5::ShowMessage(kNothingSelected);
    return false;
}

void DrawingEdits::MoveOrCopy(int function) {
    vn::Guarded(function == 7 ? "doCadMove" : "doCadCopy", function == 7 ? 1180 : 1181, [&] {
        if (!HasSelection()) return;
        std::vector<double> from, to;
        if (!cad_.getLine(from, to, "Select From/To Points", 1, false)) return;
        from.resize(3), to.resize(3);
        cad_.Selection().doSelectionFunction(function, vb::FormatFixed(to[0] - from[0], 3) + "," +
                                                           vb::FormatFixed(to[1] - from[1], 3) + "," +
                                                           vb::FormatFixed(to[2] - from[2], 3));
    });
}

void DrawingEdits::doCadMirror() {
    vn::Guarded("doCadMirror", 1182, [&] {
        if (!HasSelection()) return;
        std::vector<double> a, b;
        if (!cad_.getLine(a, b, "Select Mirror Line", 1, false)) return;
        std::string answer;
        if (!askLine || !askLine("Delete Original Objects (Y/N)?  <Y>", answer)) return;
        if (answer.empty()) answer = "YES";
        const std::string keep = vb::UCase(answer).find('Y') != std::string::npos ? "Y" : "N";
        cad_.Selection().doSelectionFunction(8, PointCsv(a) + "," + PointCsv(b) + "," + keep);
    });
}

void DrawingEdits::doCadRotate() {
    vn::Guarded("doCadRotate", 1183, [&] {
        if (!AcceptCadModifyWarning() || !HasSelection()) return;
        std::vector<double> base;
        if (!cad_.getPoint(base, "Select Rotate BasePoint")) return;
        std::string angle;
        if (!askLine || !askLine("Enter Rotation Angle", angle) || angle.empty()) return;
        cad_.Selection().doSelectionFunction(6, PointCsv(base) + "," + angle);
    });
}

void DrawingEdits::doCadScale(const std::string& argument) {
    vn::Guarded("doCadScale", 1184, [&] {
        if (!AcceptCadModifyWarning()) return;
        if (vb::Val(cad_.Selection().GetSelectionInfo("COUNT")) <= 0) cad_.Selection().doSelect("ALL", "");
        if (argument.find(',') != std::string::npos) return cad_.Selection().doSelectionFunction(5, argument);
        std::vector<double> base;
        if (!cad_.getPoint(base, "Select Scale BasePoint")) return;
        std::string factor;
        if (!askLine || !askLine("Enter Scale factor", factor) || factor.empty()) return;
        if (!vb::ParseNumber(factor)) return Tell("The scale factor is not a number: \"" + factor + "\"");
        cad_.Selection().doSelectionFunction(5, PointCsv(base) + "," + factor);
    });
}

void DrawingEdits::doCadExplode() {
    vn::Guarded("doCadExplode", 1185, [&] {
        if (vb::Val(cad_.Selection().GetSelectionInfo("COUNT")) <= 0) {
            if (VN5::ShowMessage("Explode ALL Drawing", vb::YesNo) != vb::Yes) return;
            cad_.Selection().doSelect("ALLBARTEXT", "");
        }
        cad_.Selection().doSelectionFunction(3, "");
        cad_.ResetAllGrips();
        cad_.Redraw();
    });
}

bool DrawingEdits::AcceptCadModifyWarning() {
    std::error_code ec;
    const std::string& model = vn::App().strSurfaceFile;
    if (model.empty() || !std::filesystem::exists(model, ec) || std::filesystem::file_size(model, ec) == 0)
        return true;
    return VN5::ShowMessage("Warning! CAD modifications will not update SURVEY positions\nContinue?",
                            vb::YesNo) == vb::Yes;
}

// ---- view ----

void DrawingEdits::QuadrantZoom(const std::string& argument) {
    vn::Guarded("QuadrantZoom", 1186, [&] {
        const int n = int(Qivutils::GetCommaFieldVal(0, argument));
        int d = int(Qivutils::GetCommaFieldVal(1, argument));
        if (d <= 0) d = 2;
        if (QuadrantExtents.empty()) QuadrantExtents = cad_.Views().GetExtentsString();
        const double llx = Qivutils::GetCommaFieldVal(0, QuadrantExtents);
        const double lly = Qivutils::GetCommaFieldVal(1, QuadrantExtents);
        const double w = (Qivutils::GetCommaFieldVal(2, QuadrantExtents) - llx) / d;
        const double h = (Qivutils::GetCommaFieldVal(3, QuadrantExtents) - lly) / d;
        const int column = n % d, row = n / d;
        cad_.Views().ZoomWindow(llx + column * w, lly + row * h, llx + (column + 1) * w, lly + (row + 1) * h);
    });
}

// ---- object snap ----

void DrawingEdits::SetSnapMode(const std::string& command) {
    const std::string name = Lower(command);
    Band& band = SnapBand(layout_);
    if (name == "snapoff") {
        for (Tool& tool : band.tools) tool.ticked = false;
    } else {
        auto it = std::find_if(band.tools.begin(), band.tools.end(),
                               [&](const Tool& t) { return Lower(t.name) == name; });
        if (it == band.tools.end()) return Tell(command + " is not a snap; the snaps are unchanged");
        if (name == "snapsurvey" && !it->ticked)
            for (Tool& tool : band.tools) tool.ticked = false;
        it->ticked = !it->ticked;
    }
    cad_.snap(SnapFlags());
    ToolStatesChanged();
}

std::int32_t DrawingEdits::SnapFlags() const {
    std::int32_t flags = 0;
    const Band* band = layout_.findband(kSnapBand);
    if (!band) return 0;
    for (const Tool& tool : band->tools)
        for (const SnapTool& snap : kSnapTools)
            if (tool.ticked && Lower(tool.name) == Lower(snap.name)) flags += snap.flag;
    return flags;
}

// ---- screen grid ----

void DrawingEdits::toggleScreenGrid() {
    Tool* tool = layout_.findtool("grid");
    GridSettings& grid = vn::App().UserSettings.ScreenGrid;
    const bool on = tool ? !tool->ticked : !grid.bDoGrid;
    if (tool) tool->ticked = on;
    grid.bDoGrid = grid.bDoText = on;
    ToolStatesChanged();
    cad_.Redraw();
}

// ---- paper space ----

std::string DrawingEdits::AddPaperSpaceDropDown(std::string name, bool bMakeUnique) {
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

void DrawingEdits::RemovePaperSpaceDropDown(const std::string& name) {
    Band* band = layout_.findband(kPaperSpaceBand);
    if (!band) return;
    std::erase_if(band->tools, [&](const Tool& t) { return t.caption == name; });
    ToolStatesChanged();
}

} // namespace vn::shell
