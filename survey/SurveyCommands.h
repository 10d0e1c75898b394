#pragma once
// The survey data's command keywords: the station file ("importstn",
// "exportstn"), the field-code parser's self-test ("zebtestgetfeature"), the
// handle cells as numbers ("aslong"), the selection ("select") and the control
// computations over the raw grid ("comps", "trav") and the walk over the rail
// features ("radivovavovida", which changes nothing). The composition root calls
// this once with the project's survey grids.
#include "core/CommandKeywordTable.h"

#include <functional>

class frmGrids;
class LibraryEditor;

namespace survey {

// "select" alone opens the drawing selection window on screen.
// "select <function> [argument]": the survey functions FEAT, SINFEAT,
// FEATBYHANDLE and PNTBYHANDLE select points in the grids (and the drawing
// follows); a number runs that selection function of the drawing on its
// selection (argument: its comma list); any other word is the drawing's
// selection keyword (CLR, WINDOW, JUSTWINDOW, XWINDOW, INVERSE, ALL,
// ALLBARTEXT, LAYER, ENTTYPES) with its argument. The count goes to the
// command feedback.
// "comps" and "trav" end, when the computations ran, with afterComputations
// (optional: the reprocess wizard that moves the detail shots, whose preset
// choices run at once headless).
// "importstn [FILE]" and "exportstn" say which file and how many stations; one
// that read or wrote no file is refused, saying why.
void RegisterSurveyCommands(vn::CommandKeywordTable& table, frmGrids& grids,
                            std::function<void()> afterComputations = {});

// "lib" and "featlib" open the library editor: showWindow opens its window and
// answers false when there is no screen; headless the editor is opened and
// accepted at once (the working copy saved, the drawing's safe copy made and
// dropped), and the feedback names the library and its feature count.
void RegisterLibraryCommands(vn::CommandKeywordTable& table, LibraryEditor& editor,
                             std::function<bool()> showWindow);

} // namespace survey
