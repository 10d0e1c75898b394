#include "PaperSpaceCommands.h"

#include "ControlPaperSpace.h"
#include "ControlStyles.h"
#include "PaperSpace.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/Messages.h"
#include "core/VbNumber.h"

namespace cad {

namespace {

// A title block placed, or the command refused: none was chosen or placed.
void AddTitleBlock(ControlKeywordsHost& cad) {
    if (!cad.PaperSpace().AddTitleBlock())
        vn::RefuseNothingGiven("No title block was chosen and placed; no layout was made");
}

// Back to model space from a layout; else to the last layout, or, with none,
// placing the first title block.
void TogglePaperSpace(ControlKeywordsHost& cad) {
    bool paper = !cad.PaperSpace().InPaperSpace();
    std::string layout;
    if (paper && PaperLayoutNames(cad.Drawing()).empty()) return AddTitleBlock(cad);
    cad.PaperSpace().goPaper(paper, layout);
}

} // namespace

void RegisterPaperSpaceCommands(vn::CommandKeywordTable& table, ControlKeywordsHost& cad,
                                std::function<StyleRows()> lineStyles,
                                std::function<StyleRows()> textStyles) {
    cad.Styles().SetStyleTables(std::move(lineStyles), std::move(textStyles));
    table.Register("toolpaper", [&cad](const std::string&) { TogglePaperSpace(cad); });
    // "ps <layout>": that layout (blanks trimmed); without a name the toggle.
    table.Register("ps", [&cad](const std::string& argument) {
        std::string layout = vb::Trim(argument);
        if (layout.empty()) return TogglePaperSpace(cad);
        if (!PaperLayout(cad.Drawing(), layout))
            vn::RefuseInput("The drawing has no layout \"" + layout + "\"; nothing changed");
        bool paper = true;
        cad.PaperSpace().goPaper(paper, layout);
    });
    table.Register("titleblock", [&cad](const std::string&) { AddTitleBlock(cad); });
    table.Register("tooltb", [&cad](const std::string&) { AddTitleBlock(cad); });
    // "grid" toggles the screen grid, "grid plot" draws the plot grid.
    table.Register("grid", [&cad](const std::string& argument) {
        if (!argument.empty() && !vb::EqualsNoCase(vb::Trim(argument), "plot"))
            vn::RefuseInput("grid takes plot (the plot grid), not \"" + argument + "\"; nothing changed");
        if (vb::EqualsNoCase(vb::Trim(argument), "plot")) {
            if (!cad.PlotGrid().outline)
                vn::RefuseNothingGiven(
                    "No sheet outline is selected, and no paper layout was shown: select the "
                    "outline of a sheet first; no plot grid was drawn");
        } else
            cad.ToggleScreenGrid();
    });
}

} // namespace cad
