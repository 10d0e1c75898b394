#include "SurfaceDisplayCommands.h"

#include "ConstructionDisplay.h"
#include "ContourLabels.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/Messages.h"
#include "platform/cadengine/Painter.h"

#include <vector>

namespace cad {

namespace {

// The handles of the selection "Click" when it holds more than one entity:
// then only those are taken; otherwise none (every text).
std::vector<std::string> SelectedHandles(ControlKeywordsHost& cad) {
    std::vector<std::string> handles;
    const cadengine::SelectionSet& click = cad.Click();
    if (click.Count() <= 1) return handles;
    for (size_t i = 0; i < click.Count(); ++i)
        if (const cadengine::Entity* e = click.Item(i)) handles.push_back(e->HandleString());
    return handles;
}

void RegisterContourLabels(vn::CommandKeywordTable& table, ControlKeywordsHost& cad) {
    // "canno" and "redocontanno" are the surface tools' (they label through
    // Contours().AddContourAnno).
    // Each fails when the drawing gave it nothing to do.
    table.Register("breakcontanno", [&cad](const std::string&) {
        cad.Feedback("Breaking Contours at Labels");
        if (cad.Contours().breakContAnno() == 0)
            vn::RefuseNothingGiven("The drawing has no contour labels; no contour was broken");
    });
    table.Register("contlabeldelete", [&cad](const std::string&) {
        if (cad.Contours().DeleteContourLabels() == 0)
            vn::RefuseNothingGiven("The drawing has no contour labels; nothing was deleted");
    });
    table.Register("tadpoledelete", [&cad](const std::string&) {
        if (cad.Contours().DeleteTadpoles() == 0)
            vn::RefuseNothingGiven("The drawing has no tadpoles; nothing was deleted");
    });
    table.Register("textover", [&cad](const std::string&) {
        if (cad.Contours().HideOverWritingText(SelectedHandles(cad)) == 0)
            vn::RefuseNothingGiven("No text writes over another; no text was hidden");
    });
    table.Register("retextover", [&cad](const std::string&) {
        if (cad.Contours().ShowAllOverWritingText(SelectedHandles(cad)) == 0)
            vn::RefuseNothingGiven("No text is hidden; no text was shown");
    });
}

// Each toggle inverts its flag, as its toolbar tool is inverted.
void RegisterConstructionToggles(vn::CommandKeywordTable& table, ControlKeywordsHost& cad) {
    for (const ConstructionToggle& toggle : kConstructionToggles)
        table.Register(toggle.keyword, [&cad, bit = toggle.bit](const std::string&) {
            ConstructionDisplay& display = cad.Construction();
            std::int16_t function = bit;
            display.SetConstruction(function, (display.ConstructionFlags & bit) == 0);
        });
}

} // namespace

void RegisterSurfaceDisplayCommands(vn::CommandKeywordTable& table, ControlKeywordsHost& cad) {
    RegisterContourLabels(table, cad);
    RegisterConstructionToggles(table, cad);
}

} // namespace cad
