#pragma once
// The parts of a Leica GSI word, as the importer's and the converter's GSI readers
// find and read them.
//
// A word is two digits of word index, four information characters (the last is the
// unit digit), a sign "+" or "-", then 8 (GSI-8) or 16 (GSI-16) data characters and
// a blank. A word starts the line or follows a blank or "*" (GSI-16 lines begin
// with "*"). What each reader does with a unit digit is its own rule.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace rawwords {

// Offsets inside a word from its first character.
inline constexpr std::size_t kGsiUnitOffset = 5;
inline constexpr std::size_t kGsiSignOffset = 6;

// Whether a word can start at position p (from 0) of the line.
inline bool GsiWordMayStartAt(std::string_view line, std::size_t p) {
    return p == 0 || (p <= line.size() && (line[p - 1] == ' ' || line[p - 1] == '*'));
}

// Whether the word starting at p has its sign where a sign belongs.
inline bool GsiSignAt(std::string_view line, std::size_t p) {
    const std::size_t sign = p + kGsiSignOffset;
    return sign < line.size() && (line[sign] == '+' || line[sign] == '-');
}

// The unit digit of the word at p; a blank when the line ends before it.
inline char GsiUnitAt(std::string_view line, std::size_t p) {
    return p + kGsiUnitOffset < line.size() ? line[p + kGsiUnitOffset] : ' ';
}

// The sign and the data characters of the word at p (dataWidth + 1 characters, fewer
// where the line ends first); empty when the line ends before the sign.
inline std::string GsiSignedData(std::string_view line, std::size_t p, std::size_t dataWidth) {
    const std::size_t sign = p + kGsiSignOffset;
    return sign < line.size() ? std::string(line.substr(sign, dataWidth + 1)) : std::string();
}

// The words whose value is a measurement with its decimals set by the unit digit:
// the angles 21 and 22, the slope distance 31 and the distances and coordinates 81 to 88.
inline bool GsiWordHasUnit(int word) {
    return word == 21 || word == 22 || word == 31 || (word >= 81 && word <= 88);
}

// The number of data characters of the word at p: from behind its sign to the
// next blank or the line's end.
inline std::size_t GsiDataLength(std::string_view line, std::size_t p) {
    const std::size_t data = p + kGsiSignOffset + 1;
    if (data > line.size()) return 0;
    return std::min(line.find(' ', data), line.size()) - data;
}

// Whether the measurement word at p is cut short (a file cut inside its word,
// "22...4+000"): its data is shorter than the line's width and than the 8 of a
// GSI-8 word (a word of the other width is told apart). On the line a file
// ends inside (endsInside), a word of 8 where the line's width is 16 is cut
// too: "31..00+00000000" is half a slope distance, not a GSI-8 word. Only
// measurement words have a fixed width; code and text words may be written short.
inline bool GsiMeasurementCut(std::string_view line, std::size_t p, int word, std::size_t dataWidth,
                              bool endsInside = false) {
    if (!GsiWordHasUnit(word) || !GsiSignAt(line, p)) return false;
    const std::size_t length = GsiDataLength(line, p);
    return length < dataWidth && (length != 8 || endsInside);
}

// Whether the data of the word at p is all digits, as a measurement's must be:
// "0453,0200" (a decimal comma), "NaN" or noise is no GSI value.
inline bool GsiDataIsDigits(std::string_view line, std::size_t p) {
    const std::size_t data = p + kGsiSignOffset + 1;
    if (data > line.size()) return false;
    const std::string_view digits = line.substr(data, GsiDataLength(line, p));
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Calls visit(word number, position) for each word of a line, in order: two
// digits of word number where a word may start, its sign six places on.
template <class Visit> void ForEachGsiWord(std::string_view line, Visit visit) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t p = 0; p + kGsiSignOffset < line.size(); ++p)
        if (GsiWordMayStartAt(line, p) && digit(line[p]) && digit(line[p + 1]) && GsiSignAt(line, p))
            visit((line[p] - '0') * 10 + (line[p + 1] - '0'), p);
}

// A piece of a line that holds GSI words (the text between blanks, after any
// "*") that has a sign in it and is no word: its word number is not two digits
// where they belong ("NaN...+0000000009000000", "1e308+0000000004530200").
// Read, the line would lose that word's value in silence. The piece, or empty
// when there is none or the line holds no word at all (a line of other text).
inline std::string_view GsiPieceThatIsNoWord(std::string_view line) {
    bool words = false;
    std::string_view first;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        std::string_view piece = line.substr(start, end - start);
        const std::size_t stars = piece.find_first_not_of('*');
        piece.remove_prefix(stars == std::string_view::npos ? piece.size() : stars);
        const bool word = piece.size() > kGsiSignOffset && piece[0] >= '0' && piece[0] <= '9' &&
                          piece[1] >= '0' && piece[1] <= '9' && GsiSignAt(piece, 0);
        words = words || word;
        if (!word && first.empty() && piece.find_first_of("+-") != std::string_view::npos) first = piece;
        start = end + 1;
    }
    return words ? first : std::string_view();
}

// The decimals a unit digit sets on a measurement word, one rule for the
// importer's and the converter's GSI readers: 3 for millimetres and feet (0, 1)
// and for a unit that is no digit (read as the default, metres), 4 for tenths
// of a millimetre and of a thousandth of a foot (6, 7), 5 for
// degrees-minutes-seconds and hundredths of a millimetre (4, 8). The other
// digits (2, 3, 5, 9) set none: the value is taken as it stands.
inline std::optional<std::size_t> GsiUnitDecimals(char unit) {
    switch (unit) {
    case '0':
    case '1':
        return 3;
    case '6':
    case '7':
        return 4;
    case '4':
    case '8':
        return 5;
    default:
        if (unit < '0' || unit > '9') return 3;
        return std::nullopt;
    }
}

// Puts "." before the last `decimals` characters of the value (at the front when it
// is shorter).
inline void InsertGsiPoint(std::string& value, std::size_t decimals) {
    value.insert(value.size() >= decimals ? value.size() - decimals : 0, 1, '.');
}

// The data width of a file's first GSI word (8 or 16), or 0 when its first line
// does not begin with a GSI word: two digits of word index, the sign in its
// place and the data up to a blank (or the line's end), after any "*".
inline std::size_t GsiDataWidthOf(std::string_view firstLine) {
    const std::size_t p = firstLine.find_first_not_of('*');
    if (p == std::string_view::npos || !GsiSignAt(firstLine, p)) return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(firstLine[p]) || !digit(firstLine[p + 1])) return 0;
    const std::size_t data = p + kGsiSignOffset + 1;
    const std::size_t end = std::min(firstLine.find_first_of(" \r\n", data), firstLine.size());
    const std::size_t width = end - data;
    return width == 8 || width == 16 ? width : 0;
}

// Lines of other text are usual in GSI files (headers, notes, end marks) and are
// passed over quietly; a line longer than this holding no GSI word is no such
// line and is named.
inline constexpr std::size_t kGsiQuietLineLongest = 255;

// Whether a line begins with the shape of a GSI word (after any "*" or blanks):
// two digits of word index and its sign in place, whatever the data's length.
inline bool BeginsWithGsiWord(std::string_view text) {
    const std::size_t p = text.find_first_not_of("* \t");
    if (p == std::string_view::npos || p + 1 >= text.size()) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(text[p]) && digit(text[p + 1]) && rawwords::GsiSignAt(text, p);
}

// How ToUsualGsiUnits met a measurement word.
enum class GsiUnitChange {
    Kept,        // already in the usual unit (or not a number: taken as it stands)
    Converted,   // rewritten in the usual unit
    UnknownUnit, // a unit digit the word cannot have (an angle in metres, a length in gon)
    TooWide,     // the converted value does not fit the word's width
};

namespace gsiunits_detail {

inline constexpr double kDegreesPerGon = 0.9;
inline constexpr double kDegreesPerMil = 360.0 / 6400.0;
inline constexpr double kMetresPerFoot = 0.3048;

// Degrees of an angle word's data in units 2 (gon), 3 (decimal degrees) and 5
// (mil), each with the published decimals (5, 5 and 4).
inline double AngleDegrees(char unit, std::uint64_t data) {
    switch (unit) {
    case '2':
        return static_cast<double>(data) / 1e5 * kDegreesPerGon;
    case '3':
        return static_cast<double>(data) / 1e5;
    default:
        return static_cast<double>(data) / 1e4 * kDegreesPerMil;
    }
}

// The data of an angle in unit 4 form (DDDMMSSs: tenths of seconds) from degrees.
inline std::uint64_t DmsDigits(double degrees) {
    const auto tenths = static_cast<std::uint64_t>(std::llround(degrees * 36000.0));
    const std::uint64_t whole = tenths / 36000, minutes = tenths / 600 % 60, rest = tenths % 600;
    return whole * 100000 + minutes * 1000 + rest;
}

} // namespace gsiunits_detail

// Rewrites the measurement word at p of the line in the units a job holds, in
// place and keeping its length: an angle (21, 22) in gon, decimal degrees or
// mil (units 2, 3, 5) becomes degrees, minutes and seconds to a tenth (unit
// 4); a length (31 to 33, 81 to 88) in feet (units 1, 7) becomes metres one
// decimal finer (units 6, 8; within 0.05 mm). A length whose unit is no digit
// counts as metres. The published word layout's units; one rule for the
// importer's and the converter's GSI readers.
inline GsiUnitChange ToUsualGsiUnits(std::string& line, std::size_t p, int word) {
    using namespace gsiunits_detail;
    const bool angle = word == 21 || word == 22;
    const char unit = GsiUnitAt(line, p);
    const bool known =
        angle ? (unit >= '2' && unit <= '5')
              : (unit < '0' || unit > '9' || std::string_view("01678").find(unit) != std::string_view::npos);
    if (!known) return GsiUnitChange::UnknownUnit;
    if (angle ? unit == '4' : (unit != '1' && unit != '7')) return GsiUnitChange::Kept;
    const std::size_t data = p + kGsiSignOffset + 1;
    const std::size_t length = GsiDataLength(line, p);
    const std::string_view digits = std::string_view(line).substr(data, length);
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return GsiUnitChange::Kept;
    const std::uint64_t value = std::stoull(std::string(digits));
    const std::uint64_t converted =
        angle ? DmsDigits(AngleDegrees(unit, value))
              : static_cast<std::uint64_t>(std::llround(static_cast<double>(value) * kMetresPerFoot * 10));
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", static_cast<int>(length),
                  static_cast<unsigned long long>(converted));
    if (std::string_view(text).size() > length) return GsiUnitChange::TooWide;
    line.replace(data, length, text);
    line[p + kGsiUnitOffset] = angle ? '4' : (unit == '1' ? '6' : '8');
    return GsiUnitChange::Converted;
}

} // namespace rawwords
