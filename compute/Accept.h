#pragma once
// Accepting a computation: the tolerance summary of the observation tables, the
// check of every control observation against the station coordinates (with the
// "Computations Warning" dialog at each failure), and the write-back of the
// accepted observations, orientations and coordinates into the raw-data grid.
#include "Computation.h"

#include <string>

namespace vn::compute::modVarnelComps {

// The summary text of the tolerance results; marks the control rows of the failed
// observations red.
std::string ToleranceSummary(Computation& c);

// The whole accept step (error 1727). Ends with run.bAccepted and run.bWrittenBack
// set when the raw grid was written; returns early, writing nothing, when the user
// goes back.
void btnAccept_Click_Handler(Computation& c);

// The dialog without a window: the message routine answers Yes for "Accept", No
// for "Accept All" and Cancel for "Return to &Computations"; when "Reset Circle"
// is enabled a second question asks for it.
void AskTolFailuresHeadless(Computation& c, const std::string& text, bool resetVisible, bool resetEnabled);

} // namespace vn::compute::modVarnelComps
