// The Trimble DC record file as the DC readers take it: a header that names the
// layout and the coordinate order, one record a line with a two-character id, two
// flag characters and 16-character fields from column 4, attribute records with a
// 20-character name at column 4 and the value from column 24, and deletion notes
// that drop the record before them. Shared by ConvertTrimbleDc and
// ConvertTrimbleDcFeatures.
#pragma once

#include <string>
#include <string_view>

#include "rawconv/RawConverter.h"

namespace rawconv::dc {

constexpr std::size_t kFieldWidth = 16;

struct Header {
    bool v1070 = false;        // "V10-70" after the header's first character
    bool eastingFirst = false; // the order flag at column 44 is "2"
    char angleUnit = '1';      // column 40: 1 degrees, 2 gons, 4 mils
};
Header ReadHeader(std::string_view header);

inline std::string_view Id(std::string_view line) {
    return line.substr(0, 2);
}
// A field from its start column, blanks trimmed at both ends; empty past the line's end.
// A view into the line.
inline std::string_view Field(std::string_view line, std::size_t start, std::size_t width = kFieldWidth) {
    return ColumnFieldView(line, start, width, true);
}
inline std::string_view AttributeName(std::string_view line) {
    return Field(line, 4, 20);
}
inline std::string_view AttributeValue(std::string_view line, std::size_t width) {
    return Field(line, 24, width);
}

// Trailing "0" characters removed when the value has a decimal point (1.500000 gives
// 1.5, 2.000 gives 2.); a value without one keeps its digits (150 stays 150).
std::string_view TrimmedOfZeros(std::string_view value);
// The slope distance plus the prism constant (metres): "%20.5lf" without trailing zeros
// or leading blanks, 12 giving 12.; a field that is no number reads 0.
std::string Distance(std::string_view field, double prismConstant);
// A "Depth" attribute: cut two characters after its first ".".
std::string DepthValue(std::string value);

enum class DeletionNotes { TsAndNm, TsOnly };

// The records of a DC file with one line of lookahead. The header is the first current
// record; LookAhead reads the line after the current record, and while that line is a
// deletion note the current record and the note are dropped (the line after the note
// becoming the current record).
class RecordStream {
public:
    RecordStream(RawInput& input, std::string header, DeletionNotes notes)
        : input_(input), current_(std::move(header)), notes_(notes) {}

    void LookAhead();
    // The next line becomes the current record; false at the end of the input.
    bool MoveOn();
    const std::string& Current() const { return current_; }
    const std::string& Next() const { return next_; }
    // Replaces the next line by the one after it (a record that consumes its follower).
    void ReadNext() { ReadRawLine(input_, next_); }

private:
    bool IsDeletionNote(std::string_view line) const;

    RawInput& input_;
    std::string current_;
    std::string next_;
    DeletionNotes notes_;
};

// Whether each record may be read, in the V10-70 layout (v1070) or the earlier
// one. A record whose number field is not wholly a number ("12,345", NaN,
// 1e308), that lacks a value it needs (an observation its angles, a coordinate
// record its easting and northing, a backsight its angle) or that the file ends
// inside is left out, named: never read as a distance of 12 or an angle of 0. A
// station left out takes the observations after it, up to the next station; a
// target height left out the observation that would take it; an observation
// left out its attribute records.
class RecordCheck {
public:
    RecordCheck(ConverterContext& context, bool v1070) : context_(context), v1070_(v1070) {}
    // lineNumber: the record's line; lastOfFile: no line follows it.
    bool Sound(std::string_view line, std::int64_t lineNumber, bool lastOfFile);

private:
    std::string Fault(std::string_view line, std::string_view id) const;

    ConverterContext& context_;
    bool v1070_;
    bool stationLeftOut_ = false, targetLeftOut_ = false, observationLeftOut_ = false;
};

} // namespace rawconv::dc
