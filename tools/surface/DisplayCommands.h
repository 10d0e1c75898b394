#pragma once
// The display and batter keywords of the command table:
//   "triopts", "tooltriopts", "toolcontopts" [WORD...]  the "DTM Display"
//       window; headless its words set the boxes and options, then apply:
//       major=N minor=N bands=N frame=N datum=N smooth=0..4|off
//       method=majmin|range show=dtm|2nd|iso|all tri=on|off hidden=on|off
//       cont=on|off banding=on|off material=on|off single=on|off flow=on|off
//       edges=on|off range=ROW,LEVEL,COLOUR reset
//   "toolshowdtm", "toolshow2nd", "toolshowiso", "toolshowall"  the model shown
//   "toolshading", "toolmaterial", "toolshadingon", "toolshadingoff",
//   "toolmaterialon"  banding and material view
//   "batters" [WORD...]  the "Batter Intercepts" window; headless the source
//       string is picked (pick file), then: cut=N fill=N left=on|off
//       right=on|off corners=standard|filleted|rounded level=DZ feature=NAME
//       vol accept
// A refused word stops the command with the reason; nothing is changed then.
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>

namespace vn::surface {

class SurfaceModelTools;
class frmTriOpts;
class frmBatters;

using TriOptsWindowOpener = std::function<void(std::shared_ptr<frmTriOpts>)>;
using BattersWindowOpener = std::function<void(std::shared_ptr<frmBatters>)>;

void RegisterDisplayCommands(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools,
                             TriOptsWindowOpener window);
void RegisterBatterCommands(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools,
                            BattersWindowOpener window);

// The words of "triopts" / "batters" (above) on a loaded window.
void RunDisplayWords(frmTriOpts& opts, const std::string& words);
// The source string picked in the drawing ("Select Batter String"); "" when
// the picks end.
std::string PickSourceString(SurfaceModelTools& tools);
// The batter window's hosts from the surface tools' hosts.
void ConnectBatters(frmBatters& batters, SurfaceModelTools& tools);
// Every word read whole before anything happens: one that cannot be taken (a
// ratio that is not a number, an unknown feature) is refused naming it.
void CheckBatterWords(const frmBatters& batters, const std::string& words);
void RunBatterWords(frmBatters& batters, const std::string& words, SurfaceModelTools& tools);

} // namespace vn::surface
