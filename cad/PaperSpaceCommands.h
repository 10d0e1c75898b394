#pragma once
// The drawing's sheet and style keywords: paper space ("ps" with a layout
// name, "toolpaper"), title-block placement ("titleblock", "tooltb"), the
// screen grid ("grid"; "grid plot" toggles the plot grid of the selected sheet
// outline, or of the last layout's sheet when nothing is selected). The composition root calls this once with
// the program's CAD control and the feature library's line-style and text-style tables, which the control's
// styles read.
#include "Styles.h"
#include "core/CommandKeywordTable.h"

#include <functional>

namespace cad {

class ControlKeywordsHost;

void RegisterPaperSpaceCommands(vn::CommandKeywordTable& table, ControlKeywordsHost& cad,
                                std::function<StyleRows()> lineStyles, std::function<StyleRows()> textStyles);

} // namespace cad
