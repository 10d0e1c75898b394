#pragma once
// The levels of the feature grid's tree: a feature group, a string of it, a
// point of the string.

namespace survey {

inline constexpr int kGroupLevel = 1;
inline constexpr int kStringLevel = 2;
inline constexpr int kPointLevel = 3;

} // namespace survey
