// GSI word values and unit conversion.
#include "readers/GsiWords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CNumbers.h"
#include "RawHelpers.h"

namespace rawconv {

namespace {

// Offsets inside a word: index (2), information (4, the unit digit last), sign, data.
constexpr std::size_t kUnitAt = 5;
constexpr std::size_t kSignAt = 6;

constexpr double kDegreesPerGon = 0.9;
constexpr double kDegreesPerMil = 360.0 / 6400.0;
constexpr double kMetresPerFoot = 0.3048;
// Tenths of an arc second in one degree.
constexpr double kTenthSecondsPerDegree = 36000.0;

bool IsAngleWord(int word) { return word == 21 || word == 22; }
bool IsDistanceWord(int word) { return (word >= 31 && word <= 33) || (word >= 81 && word <= 88); }

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A word found in a line: where it starts, and its sign and data as they stand.
struct WordAt {
    int index = 0;
    std::size_t start = 0;
    std::size_t dataLength = 0;  // sign and data
};

// Every word of the line: two digits at the start or behind a blank or "*", a sign
// at position 6.
std::vector<WordAt> WordsOf(std::string_view text) {
    std::vector<WordAt> words;
    for (std::size_t p = 0; p + kSignAt < text.size(); ++p) {
        if (p > 0 && text[p - 1] != ' ' && text[p - 1] != '*') continue;
        if (!AllDigits(text.substr(p, 2)) || (text[p + kSignAt] != '+' && text[p + kSignAt] != '-')) continue;
        std::size_t end = text.find(' ', p + kSignAt);
        if (end == std::string_view::npos) end = text.size();
        words.push_back({ParseLeadingInt(text.substr(p, 2)), p, end - p - kSignAt});
    }
    return words;
}

// The data of an angle in unit 4 form (DDDMMSSs: tenths of seconds) from degrees.
std::uint64_t DmsDigits(double degrees) {
    const auto tenths = static_cast<std::uint64_t>(std::llround(degrees * kTenthSecondsPerDegree));
    const std::uint64_t wholeDegrees = tenths / 36000, minutes = tenths / 600 % 60, rest = tenths % 600;
    return wholeDegrees * 100000 + minutes * 1000 + rest;
}

// Degrees of an angle word's data in units 2, 3 and 5; negative when the unit is none.
double AngleDegrees(char unit, std::uint64_t data) {
    switch (unit) {
    case '2': return static_cast<double>(data) / 1e5 * kDegreesPerGon;
    case '3': return static_cast<double>(data) / 1e5;
    case '5': return static_cast<double>(data) / 1e4 * kDegreesPerMil;
    default: return -1;
    }
}

} // namespace

GsiLine::GsiLine(std::string text, int width) : text_(std::move(text)), width_(width) { ConvertUnits(); }

// Rewrites angles as unit 4 and feet as metres in place, keeping each word's length.
void GsiLine::ConvertUnits() {
    for (const WordAt& word : WordsOf(text_)) {
        const bool angle = IsAngleWord(word.index);
        if (!angle && !IsDistanceWord(word.index)) continue;
        const char unit = text_[word.start + kUnitAt];
        const std::string_view data = std::string_view(text_).substr(word.start + kSignAt + 1, word.dataLength - 1);
        const bool known = angle ? (unit >= '2' && unit <= '5')
                                 : (unit < '0' || unit > '9' || std::string_view("01678").find(unit) != std::string_view::npos);
        if (!known) {
            leftOut_.push_back(word.index);
            unitProblems_.push_back(FormatC("word %d has the unknown unit digit %c", word.index, unit));
            continue;
        }
        const bool converts = angle ? unit != '4' : (unit == '1' || unit == '7');
        if (!converts || !AllDigits(data) || data.size() > 18) continue;  // not a number: left as it stands
        const std::uint64_t value = std::stoull(std::string(data));
        const std::uint64_t converted = angle ? DmsDigits(AngleDegrees(unit, value))
                                              : static_cast<std::uint64_t>(std::llround(value * kMetresPerFoot * 10));
        const std::string digits = FormatC("%0*llu", static_cast<int>(data.size()),
                                           static_cast<unsigned long long>(converted));
        if (digits.size() > data.size()) {
            leftOut_.push_back(word.index);
            unitProblems_.push_back(FormatC("word %d does not fit its width in metres", word.index));
            continue;
        }
        text_.replace(word.start + kSignAt + 1, data.size(), digits);
        text_[word.start + kUnitAt] = angle ? '4' : (unit == '1' ? '6' : '8');
    }
}

std::string GsiLine::Trimmed(int word, std::string_view trimSet) const {
    if (std::find(leftOut_.begin(), leftOut_.end(), word) != leftOut_.end()) return {};
    return GetGsiWord(text_, word, trimSet, width_);
}

std::string GsiLine::MillimetresSigned(int word) const {
    std::string v = Raw(word);
    if (v.empty()) return v;
    v.insert(std::min(v.size(), static_cast<std::size_t>(width_ - 2)), 1, '.');
    return v;
}

std::string GsiLine::Millimetres(int word) const { return TrimLeading(MillimetresSigned(word), "+0"); }

std::string GsiLine::Dimension(int word) const {
    const std::string signedValue = MillimetresSigned(word);
    if (signedValue.empty()) return {};
    const bool negative = signedValue[0] == '-';
    std::string v = TrimTrailing(TrimLeading(signedValue, "+-0"), "0");
    if (v.starts_with('.')) v.insert(0, negative ? "-0" : "0");
    else if (negative) v.insert(0, "-");
    if (v.ends_with('.')) v.pop_back();
    return v == "0" ? std::string() : v;
}

int GsiLine::ForeignWidth() const {
    const std::vector<WordAt> words = WordsOf(text_);
    if (words.empty()) return 0;
    const int dataWidth = static_cast<int>(words.front().dataLength) - 1;
    return (dataWidth == 8 || dataWidth == 16) && dataWidth != width_ ? dataWidth : 0;
}

std::string PointThree(std::string_view v) {
    std::string s(v);
    s.insert(s.size() >= 3 ? s.size() - 3 : 0, 1, '.');
    return s;
}

std::string TrimLeading(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimTrailing(std::string_view text, std::string_view set) {
    const std::size_t last = text.find_last_not_of(set);
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

} // namespace rawconv
