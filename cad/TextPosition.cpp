/*
 * Places a text around its point by a position code and records the offsets in the tag's fields 1
 * and 2, between the label and the over-writing value. ApplyTextPosition reads the old offsets,
 * works out the new ones, turns them with the text and moves the insertion point by the
 * difference.
 */
#include "TextPosition.h"

#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"

#include <cmath>

namespace cad {

namespace {

constexpr double kSpacing = 1.3;       // c = 1.3 x the text height
// Slightly more than a true quarter turn, so a text standing exactly upright is left as it is.
constexpr double kQuarterTurn = 1.571; // beyond this either way a text reads upside down
constexpr double kHalfTurn = 3.14159265358979;

struct Placement {
    int horizontal;
    double dx, dy; // in units of c
};

// The telephone-pad codes "A" to "I".
bool PadPlacement(char code, Placement& p) {
    if (code < 'A' || code > 'I') return false;
    const int i = code - 'A';
    // Justification is opposite to the side: a text left of the point is right-justified, so it
    // ends near the point.
    static const int kJustify[3] = {cadengine::kJustifyRight, cadengine::kJustifyCentre,
                                    cadengine::kJustifyLeft};
    static const double kDx[3] = {-0.5, 0.0, 0.5};
    static const double kDy[3] = {1.0, 0.0, -1.0};
    // The remainder is the column and the quotient the row: "F" is 5, so column 2 and row 1,
    // left-justified at (0.5, 0).
    p = {kJustify[i % 3], kDx[i % 3], kDy[i / 3]};
    return true;
}

} // namespace

std::string MakeTextTag(const std::string& label, const std::string& textOver) {
    return Qivutils::EncodeCommas(label) + ",0,0," + textOver;
}

void ApplyTextPosition(cadengine::TextEntity& text, std::string& code, const SizeFormula& sizeFormula) {
    const bool justifyOnly = !code.empty() && code[0] == '-';
    if (justifyOnly) code.erase(0, 1);
    const double dx0 = Qivutils::GetCommaFieldVal(1, text.tag), dy0 = Qivutils::GetCommaFieldVal(2, text.tag);
    double dx = 0.0, dy = 0.0;
    Placement pad{};
    if (code.size() == 1 && PadPlacement(code[0], pad)) {
        // At height 2, c is 2.6 and code "A" gives the offsets (-1.3, 2.6).
        const double c = kSpacing * text.height;
        text.horizontalJustify = pad.horizontal;
        text.verticalJustify = cadengine::kJustifyMiddle;
        dx = pad.dx * c, dy = pad.dy * c;
    } else if (!code.empty() && code[0] == '@') {
        code.erase(0, 1);
        text.horizontalJustify = cadengine::kJustifyLeft;
        text.verticalJustify = cadengine::kJustifyMiddle;
        const std::string first = Qivutils::GetCommaField(0, code), second = Qivutils::GetCommaField(1, code);
        dx = sizeFormula ? sizeFormula(first) : vb::Val(first);
        dy = sizeFormula ? sizeFormula(second) : vb::Val(second);
    }
    if (justifyOnly) return;
    const double r = text.rotation;
    if (r != 0.0) {
        const double x = dx * std::cos(r) - dy * std::sin(r), y = dx * std::sin(r) + dy * std::cos(r);
        dx = x, dy = y;
    }
    // The stored offsets were already turned when applied, so they come off as they are. A code
    // that matches no form has zero offsets and puts the text back on its point.
    text.insertion = {text.insertion.x - dx0 + dx, text.insertion.y - dy0 + dy, text.insertion.z};
    // A tag without a field 2 is taken as a bare label and given the full layout, so the offsets
    // have fields to go into.
    if (Qivutils::GetCommaFieldLen(2, text.tag) < 0) text.tag = MakeTextTag(text.tag, "");
    text.tag = Qivutils::SetCommaField(1, text.tag, Qivutils::Format3DP(dx));
    text.tag = Qivutils::SetCommaField(2, text.tag, Qivutils::Format3DP(dy));
    if (r > kQuarterTurn || r < -kQuarterTurn) {
        if (text.horizontalJustify == cadengine::kJustifyLeft)
            text.horizontalJustify = cadengine::kJustifyRight;
        else if (text.horizontalJustify == cadengine::kJustifyRight)
            text.horizontalJustify = cadengine::kJustifyLeft;
        text.rotation = r + kHalfTurn;
    }
}

} // namespace cad
