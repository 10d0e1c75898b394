#pragma once
// The text a user may type instead of clicking while a pick waits, the ways a
// pick can end and what the engine shows from the base point meanwhile.
//
// Typed input (after the prompt "XYZ:"):
// - "x,y[,z]": a field that is missing or not a number counts 0; the third
//   field is resolved as an active Z text (empty 0, a number itself, "DTM" the
//   model level, "PROMPT" asks) unless the pick is 2-D, where z stays 0;
// - "U", "D", "L" or "R" (either case) and a distance: the last picked point
//   moved up (+y), down (-y), left (-x) or right (+x); z is not changed;
// - anything else is no point: the pick loop refuses it, saying so, and waits
//   on (TypedPointInput gives the caller's point unchanged for it).
#include "platform/cadengine/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cad {

// What the engine shows from the base point while the user picks.
enum RubberMode : long {
    kRubberNone = 0,      // a plain point
    kRubberLine = 1,      // a rubber line from the base
    kRubberRectangle = 2, // a rubber rectangle from the base corner
    kRubberDistance = 3,  // a distance: the base moved north by it
    kRubberGivenBase = 4, // as 1; getLine takes the first point from the caller
};

// Why the last pick ended (`ExitReason`).
enum ExitReason : std::int16_t {
    kExitTaken = 0,          // taken, or cancelled by the user
    kExitBackspace = 8,      // delete request
    kExitSpace = 32,         // the command's alternative step
    kExitAlign = 97,         // the letter a: align request
    kExitReloadTitle = 1001, // InteruptGetPoint "RELOADTB"
};

// Resolves an active Z text at a plan position (getActiveZ).
using ActiveZResolver = std::function<double(double x, double y, std::string& zText)>;

// The point a typed text gives. `last` is the last picked point (the start of
// U, D, L, R entries), `unchanged` the caller's point for any other text.
cadengine::Point3 TypedPointInput(const std::string& text, cadengine::Point3 last,
                                  cadengine::Point3 unchanged, bool only2D, const ActiveZResolver& activeZ);

// "x,y,z" as a point, fields that are not numbers counting 0.
cadengine::Point3 PointFromCommaText(const std::string& text);

// Whether an answer of the active Z dialog may become the active Z: "DTM",
// "PROMPT" or numeric text (digits, ".", "-" only) that is wholly a number.
// The answer is upper-cased.
bool AcceptableActiveZ(std::string& answer);

} // namespace cad
