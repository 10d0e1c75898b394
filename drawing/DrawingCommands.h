#pragma once
// The command keywords of the drawing generation: "reprocess" (the wizard's
// choices for a rebuild from the raw data, or "reprocess <stages>" with the
// stage flags given), "rebuild" (the wizard's choices for a redraw from the
// features), "tri" (the triangulation dump) and "dh" (the depends table with
// its entities described).
#include "CommandKeywordTable.h"

namespace drawing {

class SurveyDrawing;

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing);

} // namespace drawing
