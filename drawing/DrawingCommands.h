#pragma once
// The command keywords of the drawing generation: "reprocess" (the wizard's
// choices for a rebuild from the raw data, or "reprocess <stages>" with the
// stage flags given), "rebuild" (the wizard's choices for a redraw from the
// features), "tri" (the triangulation dump) and "dh" (the depends table with
// its entities described), "loadcad" (the drawing turned into survey
// features), "txtto3d" (level texts made points) and "cadto3d" (the drawing
// draped onto the surface model), "ptbetween <symbol> [<master> [<align>]]"
// (the chainage symbols window; "TADPOLE" for slope marks; string ids given
// place the symbols at once).
#include <functional>
#include <memory>

#include "CommandKeywordTable.h"

namespace drawing {

class SurveyDrawing;
class frmChainSyms;

// Shows the chainage symbols window over the form (empty headless).
using ChainSymbolsWindow = std::function<void(std::shared_ptr<frmChainSyms> form)>;

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing,
                             ChainSymbolsWindow chainSymbols = {});

} // namespace drawing
