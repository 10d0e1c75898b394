#pragma once
// The rail keywords:
//   "diamond" shows the trolley window (loaded afresh when it is not open).
//     Words after it press the window's buttons in order, so that scripts
//     reach every action headless: railpts ("Generate Rail Points"),
//     addpoints ("Add Points"), cad ("Add To CAD"), winalc ("Generate WinALC"),
//     shuffle ("Shuffle"), reload (the window loaded again), close.
//   "diamondcalibration" empties the drawing's selection and takes the four
//     calibration picks (DiamondCalibration.h).
//   "calibdiamond" has nothing to calibrate and says so.
// The status box's new lines go to the command feedback.
#include "core/CommandKeywordTable.h"

#include <memory>

class CADctrl;

namespace vn::roads {
class AlignmentQueries;
}

namespace vn::rail {

class frmDiamond;

// Shows the window on screen; headless there is none.
class RailWindows {
public:
    virtual ~RailWindows() = default;
    virtual void ShowDiamond(frmDiamond& window) = 0;
    virtual void CloseDiamond() {}
};

void RegisterRailCommands(CommandKeywordTable& table, CADctrl& cad, vn::roads::AlignmentQueries& roads,
                          std::shared_ptr<RailWindows> windows);

// Runs the words of a "diamond" argument on the window; false after "close".
bool RunDiamondWords(frmDiamond& window, const std::string& words);

} // namespace vn::rail
