#pragma once
// What the drawing control asks of the survey side, answered from the grids,
// the depends table and the feature library: the other labels of a survey
// point (hiding labels), a point entity's node text and menu text, the grid
// rows of a drawing selection, a material's colour and a string's vertices.
namespace cad {
class CADcontrol;
}
class frmGrids;
class frmLib;
namespace drawing {
class SurveyDrawing;
}

void WireSurveyCadHooks(cad::CADcontrol& cad, frmGrids& grids, frmLib& library,
                        drawing::SurveyDrawing& drawing);
