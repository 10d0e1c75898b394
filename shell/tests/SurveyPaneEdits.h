#pragma once
// An edit of the Survey Properties pane made as a user makes it: the point's
// row made current in the feature grid, the pane shown, the Point ID box typed
// and left.
#include "shell/CompositionRoot.h"
#include "shell/tests/ShellFixture.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmGrids.h"
#include "survey/ui/SurveyWindows.h"

#include <string>

namespace vn::test {

inline void TypePointIdInSurveyProperties(StartedProgram& p, const std::string& point,
                                          const std::string& id) {
    OrlithGrid& feat = p.program->Grids().gridFeat;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 && feat.TextMatrix(row, 0) == point) feat.SetRow(row);
    SurveyWindows& panes = p.program->Root().SurveyPanes();
    panes.ShowSurveyProperties();
    frmSurveyProp& pane = panes.Properties();
    pane.txtID.text = id;
    pane.txtID.tag = "*";
    pane.txtID_LostFocus();
}

} // namespace vn::test
