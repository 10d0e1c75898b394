#pragma once
// The survey's mark of a shot without a level: a level of -999 in a shot's
// coordinates (the raw grid's "373839" text, the drawing's points, the
// station file), which the computations also use for any number they lack.
// One mark, read one way in every layer: a level is none when it is the
// mark; a level text is none when it is empty or reads as the mark.
// (The surface model's own "no level" is another number, TesselHost::kNoLevel.)
#include <string_view>

namespace vn {

inline constexpr double kSurveyNoLevel = -999.0;
// The mark as a cell shows it where a table writes a missing value.
inline constexpr char kSurveyNoLevelText[] = "-999";

constexpr bool IsSurveyNoLevel(double level) {
    return level == kSurveyNoLevel;
}
// An empty (or blank) level text, or one that reads as the mark.
bool IsSurveyNoLevelText(std::string_view text);

} // namespace vn
