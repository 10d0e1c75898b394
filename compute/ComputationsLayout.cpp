/*
 * Computes window positions by plain arithmetic, without touching any control. The main window is
 * worked out from the bottom up: the button frame's height fixes its top, which fixes the tab's
 * height and then the tables' heights. The warning box is laid out separately from the sizes of
 * its own controls.
 */
#include "ComputationsLayout.h"

#include <algorithm>

namespace vn::compute {

namespace {

constexpr int kMinWidth = 5000, kMinHeight = 5250;
constexpr int kButtonGap = 50;

// The frame: the route list across its top, then two rows of buttons
// right-aligned with the list's right edge.
void LayOutFrame(ComputationsLayout& l) {
    // Needs the frame's width set beforehand and supplies its height. The rows start at 900 + 50 =
    // 950 and 950 + 375 + 50 = 1375, so the frame ends up 1750 high.
    const int w = kLayoutButtonWidth, h = kLayoutButtonHeight;
    l.list = {0, 0, l.frame.width, kLayoutListHeight};
    const int firstRow = l.list.Bottom() + kButtonGap, secondRow = firstRow + h + kButtonGap;
    l.lsq = {l.list.Right() - w, firstRow, w, h};
    l.adjust = {l.lsq.left - kButtonGap - w, firstRow, w, h};
    l.reset = {l.adjust.left - kButtonGap - w, firstRow, w, h};
    l.cancel = {l.lsq.left, secondRow, w, h};
    l.accept = {l.adjust.left, secondRow, w, h};
    l.frame.height = secondRow + h;
}

} // namespace

ComputationsLayout LayOutComputations(int width, int height) {
    ComputationsLayout l;
    l.width = std::max(width, kMinWidth);
    l.height = std::max(height, kMinHeight);
    l.tab = {10, 10, l.width - 150, 0};
    l.tableWidth = l.tab.width - 100;
    l.frame = {l.tab.left, 0, l.tab.width, 0};
    LayOutFrame(l);
    // Only possible after LayOutFrame has set the height. At the minimum window height of 5250 the
    // frame starts at 5250 - 2280 = 2970, leaving 2870 for the tab and 2120 for the tables.
    l.frame.top = l.height - (l.frame.height + 530);
    l.tab.height = l.frame.top - 100;
    l.tableHeight = l.tab.height - 750;
    l.shortTableHeight = l.tableHeight - 500;
    l.print = {l.tableWidth - kLayoutButtonWidth, l.tab.height - kLayoutButtonHeight - 80, kLayoutButtonWidth,
               kLayoutButtonHeight};
    return l;
}

TolFailuresLayout LayOutTolFailures(int width, int height, const TolFailuresParts& parts) {
    constexpr int kEdge = 100, kGap = 100;
    width = std::max(width, 100);
    height = std::max(height, 100);
    const int h = parts.buttonHeight;
    TolFailuresLayout l;
    // The clamps keep the message from getting a negative size in a very small window.
    l.message = {kEdge, kEdge, std::max(width - 200, 0), std::max(height - h - 800, 0)};
    const int top = height - h - 600;
    l.accept = {l.message.width - parts.acceptWidth, top, parts.acceptWidth, h};
    l.cancel = {l.accept.left - kGap - parts.cancelWidth, top, parts.cancelWidth, h};
    l.acceptAll = {kEdge, top, parts.acceptAllWidth, h};
    l.resetCircle = {l.acceptAll.Right() + kGap, top, parts.resetCircleWidth, h};
    return l;
}

} // namespace vn::compute
