#pragma once
// The command keywords of the drawing generation:
// - "reprocess": the wizard, preset for a rebuild from the raw data (headless
//   its preset choices run at once); "rebuild": the wizard preset for a redraw
//   from the features; "reprocess <stages> [selected]": those stage flags,
//   "selected" first deleting the drawing of the selected feature rows as the
//   wizard's selected-only choice does;
// - "parstr": a parallel of the current string;
// - "tri" (the triangulation dump), "dh" (the depends table with its entities
//   described), "loadcad" (the drawing turned into survey features),
//   "txtto3d" (level texts made points), "cadto3d" (the drawing draped onto
//   the surface model);
// - "ptbetween <symbol> [<master> [<align>]]": the chainage symbols window
//   ("TADPOLE" for slope marks; string ids given place the symbols at once);
//   "ptalong" is accepted and does nothing;
// - the upkeep of the survey's drawing: "fr" redraws one feature (asked for,
//   default "TB"), "rc" deletes the drawing made from one entity and its
//   dependants (its handle asked for), "ras" removes every survey entity.
#include <functional>
#include <memory>
#include <string>

#include "core/CommandKeywordTable.h"

namespace drawing {

class SurveyDrawing;
class frmChainSyms;
class frmReprocess;

// Shows the chainage symbols window over the form (empty headless).
using ChainSymbolsWindow = std::function<void(std::shared_ptr<frmChainSyms> form)>;

// The windows and questions of the drawing commands.
struct DrawingCommandWindows {
    ChainSymbolsWindow chainSymbols;
    // The shell's click mode: the chainage-symbol window's picks while it is open.
    std::function<void(int mode)> setClickMode;
    // Shows the reprocess wizard over the preset form; its Go runs the form's
    // command line. Empty headless: the preset choices run at once.
    std::function<void(std::shared_ptr<frmReprocess> form)> reprocessWizard;
    // The general prompt's feature-and-offsets question for "parstr":
    // "feature,hor,ver", or "" when cancelled.
    std::function<std::string(const std::string& featureList)> featureAndOffsets;
    // The prompt dialog: the reply, "" when cancelled (optional: without it
    // the default is taken).
    std::function<std::string(const std::string& prompt, const std::string& defaultText)> askText;
};

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing,
                             DrawingCommandWindows windows = {});

// The reprocess wizard preset to re-coordinate and redraw from the features,
// as the control computations leave the survey: shown over its window. With
// none (headless) the command line its Go would run goes to runCommand at
// once, a command of its own as on screen (without runCommand the choices run
// inside the caller's command).
void ShowReprocessAfterComputations(SurveyDrawing& drawing, const DrawingCommandWindows& windows,
                                    const std::function<void(const std::string& line)>& runCommand = {});

} // namespace drawing
