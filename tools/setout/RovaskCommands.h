#pragma once
// The keyword "rovask": (re)starts the room setting-out wizard at step 1 and
// shows its pane. Words after the keyword drive the wizard as its buttons do,
// in order, so a script reaches every step headless:
//   start, settings, next, cadtol=<mm>, floortol=<mm>, mincorners=<n>,
//   minfloor=<n>, setouttol=<mm>, open[=<drawing>], newsite, newwo,
//   site=<name>, wo=<name>, startscs, corner, floor, code=<text>, codemenu
//   (the code chosen from the feature pop-up), other,
//   corneruse=<row>:<0|1>, flooruse=<row>:<0|1>, setoutuse=<row>:<0|1>,
//   explode, setout, send
// Rows count from 1. The block list is "block list.csv" in the program folder,
// or the file named by the setting "BlockListFile" of section "Rovask".
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>
#include <string>

class CADctrl;

namespace vn::compute {
class frmExternalCoords;
}

namespace vn::setout {

class frmRovask;
class ExternalCoordsPort;
class SetoutWindows;

using InputBoxFunction = std::function<std::string(const std::string& prompt)>;

// externalCoords: the program's external coordinate source pane; null for a
// link of the wizard's own (tests).
void RegisterRovaskCommand(CommandKeywordTable& table, CADctrl& cad, std::shared_ptr<SetoutWindows> windows,
                           InputBoxFunction inputBox, compute::frmExternalCoords* externalCoords = nullptr,
                           std::function<std::string()> selectFeature = {});

void RunRovaskWords(frmRovask& pane, const std::string& words);

} // namespace vn::setout
