#include "QivFormat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "Messages.h"
#include "VbNumber.h"

namespace Qivutils {
namespace {

constexpr double kSecondsPerDay = 86400.0;

UiYield& InstalledYield() {
    static UiYield yield;
    return yield;
}

// Seconds since local midnight, as the old Timer function gave them.
double SecondsSinceMidnight() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

double& StopWatchStart() {
    static double start = 0.0;
    return start;
}

// The number rounded to whole units, as the "0" format writes it ("-" only when not zero).
std::string Whole(double value) {
    return vb::FormatFixed(value, 0);
}

} // namespace

std::string Format3DP(std::string_view value) {
    return vb::FormatFixed(vb::Val(value), 3);
}
// The value's number text read back rounds it to the same 15 significant
// digits that FormatFixed rounds from (each gives the correctly rounded "%.14e"
// digits, which a double holds exactly): a finite value of survey size goes
// straight to FormatFixed, without the text.
std::string Format3DP(double value) {
    if (std::isfinite(value) && std::fabs(value) < 1e15) return vb::FormatFixed(value, 3);
    return Format3DP(vb::NumberText(value));
}

std::string FormatDecimals(double value, int n) {
    return vb::FormatFixed(value, std::max(n, 0));
}

std::string FormatFixedWidth(double value, int width, int decimals) {
    if (width == 0 && decimals == 0) return Whole(value);
    const char fill = width < 0 ? ' ' : '0';
    size_t size = static_cast<size_t>(std::abs(width));
    const bool negative = value < 0;
    if (negative && size > 0) --size;
    const double magnitude = std::fabs(value);
    std::string text;
    if (decimals > 0) {
        std::string number = vb::FormatFixed(magnitude, decimals);
        if (number.compare(0, 2, "0.") == 0) number.erase(0, 1); // .50, not 0.50
        text = std::string(15, ' ') + number;
    } else {
        text = std::string(12, fill) + Whole(magnitude);
    }
    if (width == 0)
        text = vb::Trim(text);
    else if (text.size() > size)
        text = text.substr(text.size() - size);
    return negative ? "-" + text : text;
}

double MinVal(double a, double b) {
    return a < b ? a : b;
}
double MaxVal(double a, double b) {
    return a > b ? a : b;
}

void ColorToRGB(int32_t colour, int& red, int& green, int& blue) {
    red = colour & 255;
    green = (colour / 256) & 255;
    blue = (colour / 65536) & 255;
}

std::string TimeStamp(const std::tm& local, int hundredths) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d-%s-%04d %02d:%02d:%02d.%02d", local.tm_mday,
                  kMonths[std::clamp(local.tm_mon, 0, 11)], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, std::clamp(hundredths, 0, 99));
    return buffer;
}

std::string TimeStamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return TimeStamp(local, static_cast<int>(hundredths));
}

void SetUiYield(UiYield yield) {
    InstalledYield() = std::move(yield);
}

void YieldToUi() {
    if (InstalledYield())
        InstalledYield()();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void WaitSeconds(float seconds) {
    // A steady clock measures the wait, so one that spans midnight (or a change of
    // the system clock) still ends after the given seconds.
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(seconds, 0.0f));
    do {
        YieldToUi();
    } while (std::chrono::steady_clock::now() < end);
}

float StopWatch(int mode) {
    switch (mode) {
    case 1:
        StopWatchStart() = SecondsSinceMidnight();
        return 0.0f;
    case 0:
    case -1: {
        double elapsed = SecondsSinceMidnight() - StopWatchStart();
        if (elapsed < 0) elapsed += kSecondsPerDay; // started before midnight
        if (mode == -1) return static_cast<float>(elapsed);
        VN5::ShowMessage("Stopwatch " + vb::NumberText(vb::RoundSignificant(static_cast<float>(elapsed), 7)),
                         vb::OKOnly, vn::kProgramTitle);
        return 0.0f;
    }
    default:
        return 0.0f;
    }
}

} // namespace Qivutils
