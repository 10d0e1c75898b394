#pragma once
// The command keywords of the drawing generation: "rebuild" draws the whole
// survey again; "dh" shows the depends table with its entities described.
#include "CommandKeywordTable.h"

namespace drawing {

class SurveyDrawing;

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing);

} // namespace drawing
