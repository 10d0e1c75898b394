#include "DrawingCommands.h"

#include "SurveyDrawing.h"

namespace drawing {

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing) {
    table.Register("rebuild", vn::UndoClass::Reset, [&drawing](const std::string&) { drawing.Rebuild(); });
    table.Register("dh", vn::UndoClass::Undoable,
                   [&drawing](const std::string&) { drawing.Depends().LoadDependHelp(); });
}

} // namespace drawing
