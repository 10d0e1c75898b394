#pragma once
// A drawing command that draws nothing fails: run through DrawsOrRefuses, a
// command whose picks ran out, or were refused, before it added an entity is
// refused saying what was missing, instead of ending as a success that left
// nothing to see and nothing to undo.
#include <functional>
#include <string>

class CadEntitiesPort;

namespace cad {

// Runs draw; when the drawing holds no entity it did not hold before, refuses
// the command with vn::CommandRefused: "<missing>; nothing was drawn".
void DrawsOrRefuses(CadEntitiesPort& drawing, const std::string& missing, const std::function<void()>& draw);

} // namespace cad
