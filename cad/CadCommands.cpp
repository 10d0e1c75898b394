#include "CadCommands.h"

#include "NothingDrawn.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Document.h"

#include <cmath>
#include <cstdint>

namespace cad {

namespace {

// "cut" takes drawing entities out into the clipboard. With nothing selected
// there is nothing to take; survey points are erased from the survey, not cut
// out of its drawing (their rows would stay without a drawing that a
// selection or Erase could reach). Both are refused with a message.
void Cut(CADctrl& control, const std::function<bool()>& surveySelection) {
    if (vb::Val(control.Selection().GetSelectionInfo("COUNT")) <= 0)
        vn::RefuseInput("Nothing is selected in the drawing to cut", vn::kInputRefused, "cut");
    if (surveySelection && surveySelection())
        vn::RefuseInput("Survey points are not cut from the drawing: Erase (Delete) removes them from the "
                        "survey and Copy copies them; to cut drawing entities, select them in CAD mode",
                        vn::kInputRefused, "cut");
    control.Selection().Copy(true);
}

void RegisterClipboard(vn::CommandKeywordTable& table, CADctrl& control,
                       std::function<bool()> surveySelection, const std::function<DrawingStyle()>& boxes) {
    table.Register("cut", [&control, surveySelection](const std::string&) { Cut(control, surveySelection); });
    table.Register("copy", [&control](const std::string&) {
        if (vb::Val(control.Selection().GetSelectionInfo("COUNT")) <= 0)
            vn::RefuseInput("Nothing is selected in the drawing to copy", vn::kInputRefused, "copy");
        control.Selection().Copy(false);
    });
    // Pasted on the layer the layer box shows (without boxes the drawing's
    // current layer, the empty name), at a point the user picks.
    const auto layer = [boxes] { return boxes ? boxes().layer : std::string(); };
    for (const auto& [keyword, explode] : {std::pair{"pastee", true}, std::pair{"pasteblock", false}})
        table.Register(keyword, [&control, layer, explode = explode](const std::string&) {
            DrawsOrRefuses(control, "Nothing was pasted: the clipboard is empty or no point was picked",
                           [&] { control.Selection().Paste(layer(), explode); });
        });
}

// "goshade" and "gowire" typed in the plan change only how the drawing is
// drawn: the plan's own display (the surface, the scale) is not drawn then,
// and the user is told so and how to get either back.
void TellPlanDrawnAs3D(std::int16_t mode) {
    if (ShellServices* shell = vn::App().pShell)
        shell->AddFeedBack(
            std::string(mode == 2 ? "Shaded" : "Wireframe") +
            " display of the drawing's own entities: the surface and the scale of the plan "
            "are not drawn in it; \"go3d\" shows the surface in 3D, \"go2d\" returns to the plan");
}

void RegisterViewModes(vn::CommandKeywordTable& table, CADctrl& control) {
    const std::pair<const char*, std::int16_t> modes[] = {
        {"go2d", 0}, {"go3d", 1}, {"goshade", 2}, {"gowire", 3}};
    for (const auto& [keyword, mode] : modes)
        table.Register(keyword, [&control, mode = mode](const std::string&) {
            CADDocument* document = control.GetVD();
            const cadengine::Document* drawing = document ? document->Engine() : nullptr;
            const bool fromPlan = drawing && drawing->settings.renderMode == cadengine::kRenderWire2D;
            control.Views().Go3D(mode);
            if (fromPlan && (mode == 2 || mode == 3)) TellPlanDrawnAs3D(mode);
        });
    // "go3dview <n>": the standard view n (1 top to 10), as a whole number.
    table.Register("go3dview", [&control](const std::string& argument) {
        const double view = vn::TypedNumber("View", vb::Trim(argument));
        control.Views().GoView(static_cast<std::int16_t>(vb::ClampedInt(std::round(view))));
    });
}

// "purge": every block, layer and image definition nothing uses goes; the
// drawing's undo history cannot span that and is cleared (its row empties the
// program's undo list, saying so). "cadselectclr" empties the selection.
void RegisterHousekeeping(vn::CommandKeywordTable& table, CADctrl& control) {
    table.Register("purge", [&control](const std::string&) {
        CADDocument* drawing = control.GetVD();
        cadengine::Document* engine = drawing ? drawing->Engine() : nullptr;
        if (!engine) return;
        const size_t removed = engine->Purge();
        // Nothing purged: the history stays, and the command fails saying so.
        if (removed == 0) vn::RefuseNothingGiven("Nothing in the drawing is unused; nothing was purged");
        control.ResetUndo();
        control.Redraw();
        if (ShellServices* shell = vn::App().pShell)
            shell->AddFeedBack(std::to_string(removed) + " unused items purged");
    });
    table.Register("cadselectclr", [&control](const std::string&) {
        const std::string count = control.Selection().GetSelectionInfo("COUNT");
        control.Selection().doSelect("CLR", "");
        control.Selection().MatchVDGridSelection(); // the grids' selection, which the exports read, too
        control.Redraw();
        if (ShellServices* shell = vn::App().pShell)
            shell->AddFeedBack("Selection cleared: " + (count.empty() ? std::string("0") : count) +
                               " entities deselected");
    });
}

} // namespace

void RegisterCadCommands(vn::CommandKeywordTable& table, CADctrl& control,
                         std::function<bool()> surveySelection, std::function<DrawingStyle()> boxes) {
    RegisterClipboard(table, control, std::move(surveySelection), boxes);
    RegisterViewModes(table, control);
    RegisterHousekeeping(table, control);
}

} // namespace cad
