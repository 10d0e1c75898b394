#include "LibraryLayout.h"

#include <algorithm>

namespace survey {

namespace {

constexpr int kMinWidth = 7300, kMinHeight = 8000;
constexpr int kEdge = 60; // the tree's and the frame's distance from the top, the tree's from the left
// The pane inside the frame: 60 from its sides, under its caption, 30 from its
// bottom (where the stacked tables end 300 above the frame's bottom at most).
constexpr int kBorder = 60, kCaption = 270, kBottom = 30;
constexpr int kTableGap = 100;

vn::TwipRect Button(int left, int top, int width = kLibButtonWidth) {
    return {left, top, width, kLibButtonHeight};
}

// Stacked under stylesTop, 100 apart, each (frame height - stylesTop - 500) / 3
// in whole twips.
void StackStyleTables(LibraryLayout& l, int stylesTop) {
    const int each = std::max(0, (l.frame.height - stylesTop - 500) / 3);
    l.lineStyles = {0, stylesTop, l.pane.width, each};
    l.textStyles = {0, l.lineStyles.Bottom() + kTableGap, l.pane.width, each};
    l.materials = {0, l.textStyles.Bottom() + kTableGap, l.pane.width, each};
}

// Row one: the export buttons and "Hide Unused" from the frame's left edge,
// "&Accept" 1300 from the right edge; row two: the library's files under the
// tree, "&Cancel" under "&Accept".
void PlaceButtons(LibraryLayout& l) {
    const int top = l.height - 1200, second = top + kLibButtonHeight + 50;
    l.exportReport = Button(l.frame.left, top);
    l.exportTsc = Button(l.exportReport.Right() + 100, top);
    l.hideUnused = Button(l.exportTsc.Right() + 200, top, kLibCheckWidth);
    l.accept = Button(l.width - 1300, top);
    l.load = Button(kEdge, second);
    l.saveAs = Button(l.load.Right() + 100, second);
    l.newLibrary = Button(l.saveAs.Right() + 100, second);
    l.cancel = Button(l.accept.left, second);
}

} // namespace

LibraryLayout LayOutLibrary(int width, int height, int stylesTop) {
    LibraryLayout l;
    l.width = std::max(width, kMinWidth);
    l.height = std::max(height, kMinHeight);
    const int frameWidth = std::min(kLibFrameWidth, l.width - 500);
    l.frame = {l.width - 100 - frameWidth, kEdge, frameWidth, l.height - 1300 - kEdge};
    l.tree = {kEdge, kEdge, std::max(0, l.frame.left - 200 - kEdge), l.height - 1300};
    l.pane = {kBorder, kCaption, l.frame.width - 2 * kBorder, l.frame.height - kCaption - kBottom};
    StackStyleTables(l, stylesTop);
    PlaceButtons(l);
    return l;
}

} // namespace survey
