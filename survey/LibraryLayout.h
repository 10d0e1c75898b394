#pragma once
// Where the library editor ("Feature Library") puts its parts for a window
// size, in twips (15 to a screen pixel): the tree on the left, the pane frame
// on the right with the globals pane over the field-code pane's place and the
// three style tables stacked in it, and the row of buttons along the bottom.
#include "core/TwipRect.h"

namespace survey {

struct LibraryLayout {
    int width = 0, height = 0; // the window, held at 7300 by 8000 at the least
    vn::TwipRect tree, frame;  // relative to the window
    vn::TwipRect pane;         // the globals (and field-code) pane, relative to the frame
    vn::TwipRect lineStyles, textStyles, materials; // relative to the pane
    // The buttons, relative to the window, in two rows.
    vn::TwipRect load, saveAs, newLibrary, exportReport, exportTsc, hideUnused, accept, cancel;
};

inline constexpr int kLibFrameWidth = 5400; // the pane frame's width when the window has room
inline constexpr int kLibButtonWidth = 1300, kLibButtonHeight = 375;
inline constexpr int kLibCheckWidth = 1300; // "Hide Unused"

// stylesTop: where the line-style table starts in the globals pane, under
// the globals' own boxes.
LibraryLayout LayOutLibrary(int width, int height, int stylesTop);

} // namespace survey
