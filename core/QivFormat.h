#pragma once
// Number texts for reports, grids and export files, colour splitting, the time
// stamp, the wait that keeps the user interface alive, and the stopwatch.
// Every number text uses "." as the decimal point, whatever the user's locale.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace Qivutils {

// Three decimals ("0.000") of the value read through its text by the leading-number
// rule: "12.5m" gives 12.500, a text that is not a number 0.000.
std::string Format3DP(std::string_view value);
std::string Format3DP(double value);

// n decimals ("0" for n = 0, "0.00" for n = 2 and so on).
std::string FormatDecimals(double value, int n);

// A right-aligned number field: width > 0 fills with "0", width < 0 with blanks
// (width -6 is six characters); digits beyond the width are lost on the left. With
// decimals the fill is blanks and a magnitude below 1 has no "0" before the point;
// a negative value gets "-" in front of the field, which counts in the width.
// Width 0 gives the number without fill.
std::string FormatFixedWidth(double value, int width, int decimals);

double MinVal(double a, double b);
double MaxVal(double a, double b);

// Splits a colour (red in the low byte) into its parts.
void ColorToRGB(int32_t colour, int& red, int& green, int& blue);

// "dd-MMM-yyyy HH:nn:ss.hh" of the current local time (English month abbreviations).
std::string TimeStamp();
std::string TimeStamp(const std::tm& local, int hundredths);

// How control is handed to the user interface while waiting. The Qt layer installs
// one that processes pending events; without one the wait sleeps briefly.
using UiYield = std::function<void()>;
void SetUiYield(UiYield yield); // empty restores the default
void YieldToUi();

// Returns after the given seconds, yielding to the user interface meanwhile.
void WaitSeconds(float seconds);

// Mode 1 starts the stopwatch; mode 0 shows "Stopwatch " and the seconds since the
// start through the message routine; mode -1 returns those seconds. Other modes do
// nothing. Before any start the seconds are counted from midnight.
float StopWatch(int mode);

} // namespace Qivutils
