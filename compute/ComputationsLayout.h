#pragma once
// Where the computations window puts its parts for a window size, in twips
// (15 to a screen pixel): the tab control with its tables, browsers and
// diagram, the report's Print button, and the frame below the tabs with the
// route list and the buttons Reset, Adjust, LSq (one row) and Accept, Cancel
// (the row under it).
#include "core/TwipRect.h"

namespace vn::compute {

using vn::TwipRect;

struct ComputationsLayout {
    int width = 0, height = 0;                         // the window, held at 5000 by 5250 at the least
    TwipRect tab;                                      // the tab control
    int tableWidth = 0;                                // every table, browser and the diagram
    int tableHeight = 0;                               // the angle table's height, which the others share
    int shortTableHeight = 0;                          // the settings table and the report browser, 500 less
    TwipRect print;                                    // on the report tab, relative to the tab control
    TwipRect frame;                                    // below the tabs, relative to the window
    TwipRect list, reset, adjust, lsq, accept, cancel; // relative to the frame
};

inline constexpr int kLayoutButtonWidth = 1095, kLayoutButtonHeight = 375, kLayoutListHeight = 900;

ComputationsLayout LayOutComputations(int width, int height);

// The "Computations Warning" box: the message across the top, the buttons
// "Return to Computations" and "Accept" at its foot on the right, the two check
// boxes at the same height on the left. Sizes in twips; the window's height
// counts its title bar, as the computations window's does.
struct TolFailuresLayout {
    TwipRect message, accept, cancel, acceptAll, resetCircle;
};

struct TolFailuresParts {
    int buttonHeight = 0, acceptWidth = 0, cancelWidth = 0; // the buttons' own sizes
    int acceptAllWidth = 0, resetCircleWidth = 0;           // the check boxes' own widths
};

TolFailuresLayout LayOutTolFailures(int width, int height, const TolFailuresParts& parts);

} // namespace vn::compute
