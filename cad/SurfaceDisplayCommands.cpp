#include "SurfaceDisplayCommands.h"

#include "ConstructionDisplay.h"
#include "ContourLabels.h"
#include "cad/hosts/ControlKeywordsHost.h"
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
    table.Register("breakcontanno", vn::UndoClass::Undoable, [&cad](const std::string&) {
        cad.Feedback("Breaking Contours at Labels");
        cad.Contours().breakContAnno();
    });
    table.Register("contlabeldelete", vn::UndoClass::Undoable,
                   [&cad](const std::string&) { cad.Contours().DeleteContourLabels(); });
    table.Register("tadpoledelete", vn::UndoClass::Undoable,
                   [&cad](const std::string&) { cad.Contours().DeleteTadpoles(); });
    table.Register("textover", vn::UndoClass::Undoable,
                   [&cad](const std::string&) { cad.Contours().HideOverWritingText(SelectedHandles(cad)); });
    table.Register("retextover", vn::UndoClass::Undoable, [&cad](const std::string&) {
        cad.Contours().ShowAllOverWritingText(SelectedHandles(cad));
    });
}

// Each toggle inverts its flag, as its toolbar tool is inverted.
void RegisterConstructionToggles(vn::CommandKeywordTable& table, ControlKeywordsHost& cad) {
    for (const ConstructionToggle& toggle : kConstructionToggles)
        table.Register(toggle.keyword, vn::UndoClass::NoUndo, [&cad, bit = toggle.bit](const std::string&) {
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
