#pragma once
// The commands of the road editor's vertical tab on gridVRT, and the conversion
// of a vertical alignment given as intersection points (VIPs) into elements.
// Chainages and levels are written with three decimals, gradients worked out
// here with six. Questions go through the ask function (an empty reply cancels);
// messages through the message routine, titled "Orlith Varnel".
#include "AlignmentQueries.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <string>

namespace vn::roads {

// Asks with a prompt and a default; "" when cancelled.
using AskFunction = std::function<std::string(const std::string& prompt, const std::string& defaultText)>;

// A number typed in reply to a prompt, read whole in the C form: a reply that
// is not wholly a number ("43,5", "12m") is refused naming the prompt
// (vn::TypedNumber: the user is told, vn::CommandRefused is thrown) before
// anything changes.
double TypedReply(const std::string& prompt, const std::string& reply);
// Comma field n of a reply of several numbers ("Enter Chainage,Offset"): a
// blank or missing field is 0; any other must be wholly a number, as above.
double TypedReplyField(const std::string& prompt, const std::string& reply, int n);

// "Calc Next Start": the level and gradient a millimetre before the end of row's
// element go into the next row (its start chainage kept), or into a new "End" row
// when row is the last. An incomplete row shows "Line Incomplete"; applyRoad
// (write the FRG and have the control read it) must succeed first. True when
// the grid changed.
bool VrtNextStart(vn::grid::Grid& gridVRT, int row, const std::function<bool()>& applyRoad,
                  AlignmentQueries& queries);
// "Re-Calc Chainages": rows from row on move to the new start chainage of row.
bool VrtChains(vn::grid::Grid& gridVRT, int row, const AskFunction& ask);
// "Re-Calc Levels": rows from row on shift by the change of row's start level.
bool VrtLevs(vn::grid::Grid& gridVRT, int row, const AskFunction& ask);
// "Check Level": asks for a chainage and shows "Chn:\t<reply>\nZ:\t<level>"
// (0.000 where there is no level). Returns the text shown, "" when cancelled.
std::string LevChk(AlignmentQueries& queries, const AskFunction& ask);

// Turns intersection points (Start Chain and Level of each point; "Parabolic" or
// "Arc" on the points that carry a curve, its whole length in "Length") into
// straights and curves: each curve starts half its length before its point on
// the incoming grade and ends half its length after on the outgoing one; a
// parabola gets b = (g2 - g1) / 2L. The last row becomes the "End" row.
void ConvertVipsToElements(vn::grid::Grid& gridVRT);

} // namespace vn::roads
