// GSI word values and unit conversion.
#include "rawconv/readers/GsiWords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rawconv/CNumbers.h"
#include "rawwords/GsiWord.h"

namespace rawconv {

namespace {

using rawwords::kGsiSignOffset;
using rawwords::kGsiUnitOffset;

// The words of angles (21, 22) and distances (31 to 33, 81 to 88).
constexpr int kConvertedWords[] = {21, 22, 31, 32, 33, 81, 82, 83, 84, 85, 86, 87, 88};

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

GsiLine::GsiLine(std::string text, int width, bool endsInside) : text_(std::move(text)), width_(width) {
    IndexWords();
    RefuseNonWords();
    LeaveOutCutWords(endsInside);
    LeaveOutGarbledWords();
    ConvertUnits();
}

void GsiLine::Assign(std::string_view text, int width, bool endsInside) {
    text_.assign(text);
    width_ = width;
    leftOut_.reset();
    garbled_ = holdsNonWord_ = false;
    unitProblems_.clear();
    IndexWords();
    RefuseNonWords();
    LeaveOutCutWords(endsInside);
    LeaveOutGarbledWords();
    ConvertUnits();
}

void GsiLine::IndexWords() {
    first_.fill(kAbsent);
    // Words past the reach of the index's positions are not found; no line is that long.
    const std::size_t size = std::min<std::size_t>(text_.size(), kAbsent - 1);
    for (std::size_t p = 0; p + 1 < size; ++p) {
        if (!rawwords::GsiWordMayStartAt(text_, p)) continue;
        const char tens = text_[p], ones = text_[p + 1];
        if (tens < '1' || tens > '9' || ones < '0' || ones > '9') continue;
        const int index = (tens - '0') * 10 + (ones - '0');
        if (first_[index] == kAbsent) first_[index] = static_cast<std::uint32_t>(p);
    }
}

// A measurement word cut short ("22...4+000") is left out and named, never read
// as a shorter number, and the line is not read.
void GsiLine::LeaveOutCutWords(bool endsInside) {
    for (int index = 0; index < kWordIndexes; ++index) {
        const std::uint32_t at = first_[index];
        if (at == kAbsent ||
            !rawwords::GsiMeasurementCut(text_, at, index, static_cast<std::size_t>(width_), endsInside))
            continue;
        garbled_ = true;
        LeaveOut(index, FormatC("word %d holds %zu of its %d characters (cut short)", index,
                                rawwords::GsiDataLength(text_, at), width_));
    }
}

// A piece that is no word ("NaN...+0000000009000000": its word number is not
// two digits) would lose its value in silence: the line is not read.
void GsiLine::RefuseNonWords() {
    const std::string_view piece = rawwords::GsiPieceThatIsNoWord(text_);
    if (piece.empty()) return;
    garbled_ = holdsNonWord_ = true;
    unitProblems_.push_back(FormatC("\"%.*s\" is no GSI word (its word number is not two digits)",
                                    static_cast<int>(piece.size()), piece.data()));
}

// A measurement word whose data holds anything but digits (a line run into
// another, noise on the cable) is left out and named: no part of it is a number.
void GsiLine::LeaveOutGarbledWords() {
    for (int index = 0; index < kWordIndexes; ++index) {
        const std::uint32_t at = first_[index];
        if (at == kAbsent || leftOut_.test(index) || !rawwords::GsiWordHasUnit(index) ||
            !rawwords::GsiSignAt(text_, at))
            continue;
        const std::string_view data =
            std::string_view(text_).substr(at + kGsiSignOffset + 1, rawwords::GsiDataLength(text_, at));
        if (AllDigits(data)) continue;
        garbled_ = true;
        LeaveOut(index, FormatC("word %d is not a number (\"%.*s\")", index, static_cast<int>(data.size()),
                                data.data()));
    }
}

void GsiLine::LeaveOut(int index, std::string problem) {
    leftOut_.set(index);
    unitProblems_.push_back(std::move(problem));
}

// Rewrites angles as unit 4 and feet as metres in place, keeping each word's length.
void GsiLine::ConvertUnits() {
    for (int index : kConvertedWords) {
        const std::size_t start = first_[index];
        if (start != kAbsent && !leftOut_.test(index) && rawwords::GsiSignAt(text_, start))
            ConvertWord(index, start);
    }
}

void GsiLine::ConvertWord(int index, std::size_t start) {
    switch (rawwords::ToUsualGsiUnits(text_, start, index)) {
    case rawwords::GsiUnitChange::UnknownUnit:
        return LeaveOut(
            index, FormatC("word %d has the unknown unit digit %c", index, text_[start + kGsiUnitOffset]));
    case rawwords::GsiUnitChange::TooWide:
        return LeaveOut(index, FormatC("word %d does not fit its width in metres", index));
    default:
        return;
    }
}

// As GetGsiWord reads a word, found through the index. Decimals are placed for the
// words of angles and distances by their (converted) unit digit.
std::string GsiLine::Trimmed(int word, std::string_view trimSet) const {
    if (word < 0 || word >= kWordIndexes || leftOut_.test(word) || first_[word] == kAbsent) return {};
    const std::size_t at = first_[word];
    std::string value = rawwords::GsiSignedData(text_, at, static_cast<std::size_t>(width_));
    if (rawwords::GsiWordHasUnit(word)) {
        if (const std::optional<std::size_t> decimals =
                rawwords::GsiUnitDecimals(rawwords::GsiUnitAt(text_, at)))
            rawwords::InsertGsiPoint(value, *decimals);
    }
    if (!trimSet.empty()) value.erase(0, value.find_first_not_of(trimSet));
    return value;
}

std::string GsiLine::MillimetresSigned(int word) const {
    std::string v = Raw(word);
    if (v.empty()) return v;
    v.insert(std::min(v.size(), static_cast<std::size_t>(width_ - 2)), 1, '.');
    return v;
}

std::string GsiLine::Millimetres(int word) const {
    return TrimLeading(MillimetresSigned(word), "+0");
}

std::string GsiLine::Dimension(int word) const {
    const std::string signedValue = MillimetresSigned(word);
    if (signedValue.empty()) return {};
    const bool negative = signedValue[0] == '-';
    std::string v = TrimTrailing(TrimLeading(signedValue, "+-0"), "0");
    if (v.starts_with('.'))
        v.insert(0, negative ? "-0" : "0");
    else if (negative)
        v.insert(0, "-");
    if (v.ends_with('.')) v.pop_back();
    return v == "0" ? std::string() : v;
}

int GsiLine::ForeignWidth() const {
    // The first word that has a sign; its data runs to the next blank.
    for (std::uint32_t at : first_) {
        if (at == kAbsent || !rawwords::GsiSignAt(text_, at)) continue;
        std::size_t end = text_.find(' ', at + kGsiSignOffset);
        if (end == std::string::npos) end = text_.size();
        const int dataWidth = static_cast<int>(end - at - kGsiSignOffset) - 1;
        return (dataWidth == 8 || dataWidth == 16) && dataWidth != width_ ? dataWidth : 0;
    }
    return 0;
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
