#pragma once
// The "User Variables" window: a label and a text box per user variable, the
// "Update ALL Layouts" box and OK. Shown modally; true when OK was pressed
// (the entries then hold the typed values).
#include "cad/PaperSpaceVars.h"

class QWidget;

namespace cad {

bool RunPaperSpaceVarsDialog(frmPaperSpaceVars& logic, QWidget* owner, const std::string& screenshot = {});

} // namespace cad
