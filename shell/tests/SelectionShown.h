#pragma once
// What a program on screen shows selected, and what it holds: the shots the
// drawing draws in the highlight colour, those its selection set "Click"
// holds, and those the raw grid selects, each as raw rows. The three agree
// whenever the user can look.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "survey/FieldOrder.h"
#include "survey/SelectedShots.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"

#include <set>
#include <string>
#include <vector>

namespace vn::test {

struct Shown {
    std::set<int> drawn, click, grids;
};

inline Shown SelectionShown(StartedProgram& p) {
    cad::CADctrlWidget& cad = p.program->CadWidget();
    frmGrids& grids = p.program->Grids();
    Shown shown;
    std::vector<std::string> highlighted;
    for (cadengine::Handle handle : cad.View().Transient().highlighted)
        if (const cadengine::Entity* e = cad.Control().Drawing().FindByHandle(handle))
            highlighted.push_back(e->HandleString());
    for (const std::string& handle : highlighted)
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.RowOutlineLevel(row) == 3 &&
                grids.gridFeat.TextMatrix(row, FieldOrder.FeatHandle) == handle)
                shown.drawn.insert(
                    static_cast<int>(vb::Val(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw))));
    for (const survey::SelectedShot& shot :
         survey::SelectedShots(grids.gridRAW, grids.gridFeat, cad.Control().Selection()))
        shown.click.insert(shot.rawRow);
    for (int row : SelectionSync::SelectedRows(grids.gridRAW)) shown.grids.insert(row);
    return shown;
}

} // namespace vn::test
