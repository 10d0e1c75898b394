#pragma once
// One line in the program log for input the view refuses or skips (a zero-size
// window, a degenerate zoom, a NaN coordinate), so nothing fails silently.
#include <string>

namespace cadengine {
void LogViewProblem(std::string text);
}
