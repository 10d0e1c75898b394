#include "SelectionEdits.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "core/hosts/CadSelectionPort.h"
#include "core/hosts/CadViewsPort.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/SelectionSet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace cad {

std::string PointCsv(const std::vector<double>& p) {
    auto at = [&](size_t i) { return vb::FormatFixed(i < p.size() ? p[i] : 0.0, 3); };
    return at(0) + "," + at(1) + "," + at(2);
}

void SelectionEdits::RequireSelection() {
    if (vb::Val(ports_.selection.GetSelectionInfo("COUNT")) <= 0) vn::RefuseInput(kNothingSelected);
}

void SelectionEdits::MoveOrCopy(int function) {
    vn::Guarded(function == 7 ? "doCadMove" : "doCadCopy", function == 7 ? 1180 : 1181, [&] {
        RequireSelection();
        std::vector<double> from, to;
        if (!ports_.input.getLine(from, to, "Select From/To Points", 1, false))
            vn::RefuseNothingGiven("The from and to points were not picked; nothing changed");
        from.resize(3), to.resize(3);
        ports_.selection.doSelectionFunction(function, vb::FormatFixed(to[0] - from[0], 3) + "," +
                                                           vb::FormatFixed(to[1] - from[1], 3) + "," +
                                                           vb::FormatFixed(to[2] - from[2], 3));
    });
}

void SelectionEdits::doCadMirror() {
    vn::Guarded("doCadMirror", 1182, [&] {
        RequireSelection();
        std::vector<double> a, b;
        if (!ports_.input.getLine(a, b, "Select Mirror Line", 1, false))
            vn::RefuseNothingGiven("The mirror line was not picked; nothing changed");
        std::string answer;
        if (!ports_.prompts.Ask("Delete Original Objects (Y/N)?  <Y>", answer))
            vn::RefuseNothingGiven("Delete Original Objects was not answered; nothing changed");
        if (answer.empty()) answer = "YES";
        const std::string keep = vb::UCase(answer).find('Y') != std::string::npos ? "Y" : "N";
        ports_.selection.doSelectionFunction(8, PointCsv(a) + "," + PointCsv(b) + "," + keep);
    });
}

void SelectionEdits::doCadRotate() {
    vn::Guarded("doCadRotate", 1183, [&] {
        RequireModifyAccepted("rotated");
        RequireSelection();
        std::vector<double> base;
        if (!ports_.input.getPoint(base, "Select Rotate BasePoint"))
            vn::RefuseNothingGiven("The base point was not picked; nothing rotated");
        std::string angle;
        if (!ports_.prompts.Ask("Enter Rotation Angle", angle) || angle.empty())
            vn::RefuseNothingGiven("No rotation angle was given; nothing rotated");
        vn::TypedNumber("Enter Rotation Angle", angle); // read whole, or refused naming it
        ports_.selection.doSelectionFunction(6, PointCsv(base) + "," + angle);
    });
}

namespace {

// "x,y,z,factor" typed after "cadscale": four numbers, each read whole, or the
// command is refused naming what is wrong (a missing factor would scale by 0).
void CheckScaleArgument(const std::string& argument) {
    const std::vector<std::string> fields = Qivutils::SplitFields(argument);
    if (fields.size() != 4)
        vn::RefuseInput("cadscale takes <x>,<y>,<z>,<factor>, not \"" + argument + "\"; nothing changed");
    const char* const names[] = {"Scale base x", "Scale base y", "Scale base z", "Scale factor"};
    for (std::size_t i = 0; i < fields.size(); ++i) vn::TypedNumber(names[i], vb::Trim(fields[i]));
}

// The cell and the division of "<cell>,<division>" (none, or a division of 0
// or less, is 2), each read whole or refused naming it.
std::pair<int, int> QuadrantOf(const std::string& argument) {
    const std::vector<std::string> fields = Qivutils::SplitFields(argument);
    if (fields.size() > 2)
        vn::RefuseInput("A quadrant is <cell>,<division>, not \"" + argument + "\"; nothing changed");
    const auto field = [&](std::size_t i, const char* name) {
        const std::string text = i < fields.size() ? vb::Trim(fields[i]) : std::string();
        return text.empty() ? 0 : vb::ClampedInt(vn::TypedNumber(name, text));
    };
    const int division = field(1, "Quadrant division");
    return {field(0, "Quadrant cell"), division <= 0 ? 2 : division};
}

} // namespace

namespace {

// The farthest coordinate the selection "Click" would reach scaled by the
// factor about the base point.
double ScaledReach(const cadengine::Document& drawing, const std::vector<double>& base, double factor) {
    const cadengine::SelectionSet* click = drawing.SelectionSets().Find("Click");
    cadengine::Box box;
    for (std::size_t i = 0; click && i < click->Count(); ++i)
        if (const cadengine::Entity* e = click->Item(i)) box.Add(e->Bounds(&drawing));
    if (box.IsEmpty()) return 0;
    double reach = 0;
    for (const cadengine::Point3& corner : {box.lo, box.hi}) {
        const double at[] = {corner.x, corner.y, corner.z};
        for (int axis = 0; axis < 3; ++axis) {
            const double origin = axis < static_cast<int>(base.size()) ? base[axis] : 0.0;
            reach = std::max(reach, std::fabs(origin + (at[axis] - origin) * factor));
        }
    }
    return reach;
}

} // namespace

void SelectionEdits::doCadScale(const std::string& argument) {
    vn::Guarded("doCadScale", 1184, [&] {
        const bool typed = argument.find(',') != std::string::npos;
        if (typed) CheckScaleArgument(argument);
        RequireModifyAccepted("scaled");
        CadSelectionPort& selection = ports_.selection;
        const bool all = vb::Val(selection.GetSelectionInfo("COUNT")) <= 0;
        if (all) selection.doSelect("ALL", "");
        // Refused, the whole drawing selected for it is selected no more.
        const auto refuse = [&](const std::string& why) {
            if (all) selection.doSelect("CLR", "");
            vn::RefuseNothingGiven(why);
        };
        std::vector<double> base;
        std::string factor;
        if (typed) {
            for (int i = 0; i < 3; ++i) base.push_back(Qivutils::GetCommaFieldVal(i, argument));
            factor = Qivutils::GetCommaField(3, argument);
        } else {
            if (!ports_.input.getPoint(base, "Select Scale BasePoint"))
                refuse("The base point was not picked; nothing scaled");
            if (!ports_.prompts.Ask("Enter Scale factor", factor) || factor.empty())
                refuse("No scale factor was given; nothing scaled");
        }
        const double scale = vn::TypedNumber("Enter Scale factor", factor);
        // Scaled again and again a drawing would leave every coordinate the
        // program computes in: no entity is carried out of that reach.
        const double reach = ScaledReach(ports_.drawing, base, scale);
        if (reach > vb::kLargestCoordinate)
            refuse("Scaled by " + vb::Trim(factor) + " the selection would reach " +
                   vb::FormatFixed(reach, 0) + " m from the origin (coordinates reach " +
                   vb::FormatFixed(vb::kLargestCoordinate, 0) + " m); nothing scaled");
        selection.doSelectionFunction(5, typed ? argument : PointCsv(base) + "," + factor);
    });
}

void SelectionEdits::doCadExplode() {
    vn::Guarded("doCadExplode", 1185, [&] {
        const bool whole = vb::Val(ports_.selection.GetSelectionInfo("COUNT")) <= 0;
        if (whole) {
            if (VN5::ShowMessage("Explode ALL Drawing", vb::YesNo) != vb::Yes)
                vn::RefuseNothingGiven("Nothing selected, and the whole drawing was not to explode");
            ports_.selection.doSelect("ALLBARTEXT", "");
        }
        ports_.selection.doSelectionFunction(3, "");
        // The whole drawing was selected for the work, not by the user: nothing stays selected.
        if (whole) ports_.selection.doSelect("CLR", "");
        ports_.input.ResetAllGrips();
        ports_.entities.Redraw();
    });
}

void SelectionEdits::RequireModifyAccepted(const char* done) {
    if (!AcceptCadModifyWarning())
        vn::RefuseNothingGiven(std::string("The warning was answered No; nothing ") + done);
}

bool SelectionEdits::AcceptCadModifyWarning() {
    std::error_code ec;
    const std::string& model = vn::App().strSurfaceFile;
    if (model.empty() || !std::filesystem::exists(model, ec) || std::filesystem::file_size(model, ec) == 0)
        return true;
    return VN5::ShowMessage("Warning! CAD modifications will not update SURVEY positions\nContinue?",
                            vb::YesNo) == vb::Yes;
}

void SelectionEdits::MakeSymbol(const std::string& typed) {
    const std::string name = vb::Trim(typed);
    if (name.empty()) vn::RefuseInput("mksym needs a block name");
    if (!ports_.makeBlock) return ports_.prompts.Tell("Nothing selected; no block made");
    if (!ports_.makeBlock(name, true, false)) vn::RefuseInput("Nothing selected; no block made");
    ports_.prompts.Tell("Block " + name + " made");
}

void SelectionEdits::QuadrantZoom(const std::string& argument) {
    vn::Guarded("QuadrantZoom", 1186, [&] {
        const auto [n, d] = QuadrantOf(argument);
        if (QuadrantExtents.empty()) QuadrantExtents = ports_.views.GetExtentsString();
        const double llx = Qivutils::GetCommaFieldVal(0, QuadrantExtents);
        const double lly = Qivutils::GetCommaFieldVal(1, QuadrantExtents);
        const double w = (Qivutils::GetCommaFieldVal(2, QuadrantExtents) - llx) / d;
        const double h = (Qivutils::GetCommaFieldVal(3, QuadrantExtents) - lly) / d;
        const int column = n % d, row = n / d;
        ports_.views.ZoomWindow(llx + column * w, lly + row * h, llx + (column + 1) * w, lly + (row + 1) * h);
    });
}

void SelectionEdits::CarveSegement(const std::string& argument) {
    vn::Guarded("CarveSegement", 1189, [&] {
        const DrawingEditPrompts& prompts = ports_.prompts;
        CadEntitiesPort& entities = ports_.entities;
        CadSelectionPort& selection = ports_.selection;
        const std::string name = vb::Trim(Qivutils::GetCommaField(0, argument));
        if (name.empty()) vn::RefuseInput("carve needs a name: carve <name>,<cell>,<division>");
        // The segment stays in the project's own folder.
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
            vn::RefuseInput("The segment name \"" + name + "\" names a folder; nothing carved");
        // The cell and division after the name, refused before anything changes.
        const std::string quadrant = Qivutils::GetFieldsAfter(1, argument, ",");
        QuadrantOf(quadrant);
        entities.SETREDRAW(false);
        QuadrantZoom(quadrant);
        if (ports_.host.enterCadMode) ports_.host.enterCadMode();
        prompts.Tell("Carving");
        const std::string view = ViewCorners();
        if (selection.doSelect("XWINDOW", view) > 0) {
            prompts.Tell("Exploding Crosses");
            selection.doSelectionFunction(3, "");
        }
        prompts.Tell("Selecting Window");
        if (selection.doSelect("WINDOW", view) <= 0)
            vn::RefuseInput("Nothing inside the segment; nothing carved");
        entities.SETREDRAW(true);
        ports_.views.ZoomFactor(0.5);
        entities.SETREDRAW(false);
        const std::string project = vn::App().strProjectFile;
        const std::string folder = project.substr(0, project.find_last_of('.'));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string file = folder + "/" + name + ".VDF";
        const std::string block = Qivutils::GetFileTitle(file) + "CARVE";
        prompts.Tell("Creating Symbol");
        if (!ports_.makeBlock || !ports_.makeBlock(block, false, false)) return;
        prompts.Tell("Writing Segment");
        cadengine::WriteBlockFile(ports_.drawing, block, {0, 0, 0}, file);
        prompts.Tell("Erasing");
        selection.doSelectionFunction(12, "");
        entities.DeleteSymbolDef(block);
        prompts.Tell("done: " + file);
    });
}

std::string SelectionEdits::ViewCorners() {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    ports_.views.GetScreenExtents(llx, lly, urx, ury);
    return vb::FormatFixed(llx, 3) + "," + vb::FormatFixed(lly, 3) + ",0.00," + vb::FormatFixed(urx, 3) +
           "," + vb::FormatFixed(ury, 3) + ",0.00";
}

void SelectionEdits::KeepScreen() {
    const std::string corners = ViewCorners();
    const DrawingEditHost& host = ports_.host;
    int outside = 0;
    if (!host.cadMode || host.cadMode()) {
        ports_.selection.doSelect("WINDOW", corners);
        outside = ports_.selection.doSelect("INVERSE", "");
    } else if (host.selectSurveyOutside) {
        outside = host.selectSurveyOutside(corners);
    }
    if (outside <= 0) vn::RefuseNothingGiven("Nothing lies outside the view; nothing was erased");
    if (host.eraseSelection) host.eraseSelection();
}

void SelectionEdits::KeepSelectedShots() {
    if (ports_.host.keepSelectedShots) ports_.host.keepSelectedShots();
}

void SelectionEdits::ptAlign() {
    std::vector<double> at;
    const std::string handle = ports_.input.gethandleFromPick("Select Alignment Feature", at);
    if (handle.empty()) vn::RefuseNothingGiven("No alignment feature was picked; nothing aligned");
    if (!ports_.host.alignPointsToString) return;
    ports_.host.alignPointsToString(handle);
}

void RegisterSelectionEditCommands(vn::CommandKeywordTable& table, std::shared_ptr<SelectionEdits> edits) {
    const auto& e = edits;
    RegisterEdit(table, "cadmove", [e](const std::string&) { e->doCadMove(); });
    RegisterEdit(table, "cadcopy", [e](const std::string&) { e->doCadCopy(); });
    RegisterEdit(table, "cadmirror", [e](const std::string&) { e->doCadMirror(); });
    RegisterEdit(table, "cadrot", [e](const std::string&) { e->doCadRotate(); });
    RegisterEdit(table, "cadscale", [e](const std::string& argument) { e->doCadScale(argument); });
    RegisterEdit(table, "cadexplode", [e](const std::string&) { e->doCadExplode(); });
    RegisterEdit(table, "mksym", [e](const std::string& name) { e->MakeSymbol(name); });
    RegisterEdit(table, "qz", [e](const std::string& argument) { e->QuadrantZoom(argument); });
    RegisterEdit(table, "carve", [e](const std::string& argument) { e->CarveSegement(argument); });
    RegisterEdit(table, "keep", [e](const std::string&) { e->KeepScreen(); });
    RegisterEdit(table, "qkeep", [e](const std::string&) { e->KeepSelectedShots(); });
    // Typed, "erase" erases nothing (the right-click "Erase" and the Delete key
    // erase the selection): it says so and fails, whatever is selected.
    RegisterEdit(table, "erase", [](const std::string&) {
        vn::RefuseInput("Typed, \"erase\" erases nothing: select what to erase, then use the right-click "
                        "Erase or the Delete key; nothing was erased",
                        vn::kInputRefused, "erase");
    });
    RegisterEdit(table, "ptalign", [e](const std::string&) { e->ptAlign(); });
}

} // namespace cad
