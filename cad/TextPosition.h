#pragma once
// Where a text sits around the point it was made at: the position code lays it
// like the keys of a telephone pad around the point ("E" centred on it, "A" up
// and left, "I" down and right), "@dx,dy" at given offsets, and the text's tag
// keeps the label it came from, the offsets applied and the caller's
// over-writing value ("label,dx,dy,over"), so a later code can take the old
// offsets off again.
#include "platform/cadengine/Entities.h"

#include <functional>
#include <string>

namespace cad {

// The tag of a new text: the label with its commas encoded, offsets 0, 0.
std::string MakeTextTag(const std::string& label, const std::string& textOver);

// Evaluates one size formula of an "@" code (drawing units).
using SizeFormula = std::function<double(const std::string& formula)>;

// Applies a position code to a text. A leading "-" is removed (from the
// caller's code too) and only the justification changes; "@" is removed too.
// Without "-", the old tag offsets are taken off the insertion point, the new
// ones (turned with the text) put on and stored in the tag. A text turned past
// a quarter turn either way is turned round and its left/right justification
// swapped, so it does not read upside down.
void ApplyTextPosition(cadengine::TextEntity& text, std::string& code, const SizeFormula& sizeFormula);

} // namespace cad
