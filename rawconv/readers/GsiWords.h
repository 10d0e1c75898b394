// The values of one Leica GSI line as the GSI readers take them: the word value forms
// (plain, raw, millimetres, dimension), the point-3 text form, and the line's words
// brought to the job's units by their unit digits.
//
// Unit digits: angles (words 21, 22) 2 gon, 3 decimal degrees, 4 DDD.MMSSs, 5 mil;
// distances (31 to 33, 81 to 88) 0, 6, 8 metres to 3, 4, 5 decimals, 1 and 7 feet to
// 3 and 4 decimals; a distance word whose unit is not a digit counts as metres. Every
// angle is rewritten as DDD.MMSSs (to a tenth of a second) and every distance in feet as
// metres one decimal finer (within 0.05 mm), so the job always gets the usual units
// (rawwords::ToUsualGsiUnits, the importer's GSI readers' rule too).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rawconv {

class GsiLine {
public:
    GsiLine() { first_.fill(kAbsent); }
    // The line as the reader trimmed it; words of other units are converted here, and
    // words whose unit digit is unknown are left out (their reasons in UnitProblems).
    // endsInside: the file ends inside this line (no line end after it), so a
    // word of 8 on a GSI-16 line is cut, not a word of the other width.
    GsiLine(std::string text, int width, bool endsInside = false);
    // The same for a new line, reusing this one's storage.
    void Assign(std::string_view text, int width, bool endsInside = false);

    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }
    bool Contains(std::string_view part) const { return text_.find(part) != std::string::npos; }
    bool StartsWith(std::string_view start) const { return text_.starts_with(start); }
    int Width() const { return width_; }

    // The word with all leading "+" and "0" removed ("+0000A12" gives A12).
    std::string Plain(int word) const { return Trimmed(word, "+0"); }
    // Sign and data as they stand.
    std::string Raw(int word) const { return Trimmed(word, {}); }
    // The word with the leading characters of a set removed.
    std::string Trimmed(int word, std::string_view trimSet) const;
    // Raw with a point before the last three data digits, then leading "+" and "0"
    // removed: +00001550 gives 1.550, -00001550 gives -00001.550.
    std::string Millimetres(int word) const;
    // Raw with that point, sign and zeros kept: +00001.550.
    std::string MillimetresSigned(int word) const;
    // A drawing dimension: +00012500 gives 12.5, +00000500 0.5, -00000000 -0, zero empty.
    std::string Dimension(int word) const;

    // Why words were left out: "word 21 has the unknown unit digit 9".
    const std::vector<std::string>& UnitProblems() const { return unitProblems_; }
    // Whether the line is not to be read: a measurement word holds anything but
    // digits ("22...4+00008*1109") or is cut short, or a piece of the line is no
    // word ("NaN...+00000090"). A value was not read whole, and a point without
    // it would stand at a place the file does not give.
    bool Garbled() const { return garbled_; }
    // Whether the line holds the word (read or left out).
    bool Holds(int word) const { return word >= 0 && word < kWordIndexes && first_[word] != kAbsent; }
    // Whether a piece of the line is no word: what it was cannot be told.
    bool HoldsNonWord() const { return holdsNonWord_; }
    // The width of the line's first word when it is not the reader's (8 or 16); else 0.
    int ForeignWidth() const;

private:
    static constexpr int kWordIndexes = 100;
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    void IndexWords();
    void ConvertUnits();
    void ConvertWord(int index, std::size_t start);
    void LeaveOut(int index, std::string problem);
    void RefuseNonWords();
    void LeaveOutCutWords(bool endsInside);
    void LeaveOutGarbledWords();

    std::string text_;
    int width_ = 8;
    // Where each word index first stands at the start or behind a blank or "*", as
    // GetGsiWord (RawHelpers.h) finds it; kAbsent when it does not.
    std::array<std::uint32_t, kWordIndexes> first_;
    std::bitset<kWordIndexes> leftOut_;
    bool garbled_ = false;
    bool holdsNonWord_ = false;
    std::vector<std::string> unitProblems_;
};

// v with a point before its last three characters, or in front when it is shorter:
// "1550" gives 1.550, "50" gives .50, "" gives ".".
std::string PointThree(std::string_view v);

// Removes every leading character of set.
std::string TrimLeading(std::string_view text, std::string_view set);
// Removes every trailing character of set.
std::string TrimTrailing(std::string_view text, std::string_view set);

} // namespace rawconv
