// Field-book files of collectors and field software:
//   9  ConvertHusky            fixed columns; START, REM and END lines
//   6  ConvertEclipse          fixed-width numeric records, codes held for the next shot
//   15 ConvertPocketSurveyor   numbered records of blank-separated words
//   14 ConvertPointPairs       two points of 10-character fields a line, "080" codes
//   51 ConvertFieldBookReport  printed report blocks of coordinated points
// A station, observation or point is written whole or left out, named: a value
// not wholly a number (digits alone where the format implies the point), or
// one it needs missing, leaves it out; a station left out takes its
// observations with it.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"

namespace rawconv {

namespace {

using namespace fieldtext;

std::string Trimmed(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length, true);
}
// Keeps the blanks of a fixed-width field. Comparisons such as the one with "  0" in ReportCode
// need them, and PointAt has to get the field at its full width.
std::string Untrimmed(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length);
}

// ---- code 9 ----

// Millimetres as metres: "1500" -> "1.500".
std::string Metres(std::string_view line, std::size_t start, std::size_t length) {
    return PointFromEnd(Trimmed(line, start, length), 3);
}

using rawwords::Sighting;

// Why a Husky station or observation cannot be written whole, "" when it can.
std::string HuskyFault(RawInput& input, std::string_view line) {
    // The offsets given to CutShortFault are the ends of the fields before the last one: 14+6=20,
    // 20+4=24, 24+6=30 and 30+4=34. Move them together with the columns ConvertHuskyLine writes.
    // The backsight angle is needed just when a backsight is named in columns 24 to 29.
    if (StartsWith(line, "START"))
        return FirstFault({CutShortFault(input, line, {20, 24, 30, 34}),
                           DigitsFault({{"instrument height", Trimmed(line, 20, 4), false},
                                        {"target height", Trimmed(line, 30, 4), false}}),
                           rawwords::NumberFieldsFault(
                               {{"backsight angle", Trimmed(line, 34, 8), !Trimmed(line, 24, 6).empty()}})});
    // The same "STN" prefix test picks label 62 in ConvertHuskyLine. The two must agree, or a line
    // is checked as one kind of sighting and written as the other.
    const Sighting sighting = StartsWith(Trimmed(line, 0, 6), "STN") ? Sighting::Control : Sighting::Shot;
    return FirstFault({CutShortFault(input, line, {6, 10, 14, 24, 34}),
                       DigitsFault({{"target height", Trimmed(line, 6, 4), false}}),
                       rawwords::ObservationFault(sighting, Trimmed(line, 26, 8), Trimmed(line, 36, 8),
                                                  Trimmed(line, 14, 10), {})});
}

// Observations carry no mark of their own: a line that is neither START nor REM is read as one, so
// both marks have to be tested first.
void ConvertHuskyLine(const ConverterContext& context, const std::string& line, StationRecords& stations) {
    RawOutput& out = context.output;
    if (StartsWith(line, "START")) {
        // The check comes before the first label, so a refused station leaves no half-written
        // record in the output.
        if (!stations.Station(HuskyFault(context.input, line))) return;
        WriteJobLabel(out, "2=", Trimmed(line, 14, 6));
        WriteJobLabel(out, "3=", Metres(line, 20, 4));
        WriteJobLabel(out, "62=", Trimmed(line, 24, 6));
        WriteJobLabel(out, "6=", Metres(line, 30, 4));
        WriteJobLabel(out, "21=", Trimmed(line, 34, 8));
        return;
    }
    if (StartsWith(line, "REM")) {
        // The blank after the mark stays: "REM gate" is passed on as "99= gate".
        WriteRawLine(out, "99=" + line.substr(3)); // only the leading REM is the mark
        return;
    }
    if (!stations.Observation(HuskyFault(context.input, line))) return;
    const std::string first = Trimmed(line, 0, 6);
    // A control sighting is written by name alone under 62, and its columns 10 to 13 are not used.
    // For a shot those columns are the point number and the first field is its code.
    if (StartsWith(first, "STN")) {
        WriteJobLabel(out, "62=", first);
    } else {
        WriteJobLabel(out, "5=", Trimmed(line, 10, 4));
        WriteJobLabel(out, "4=", first);
    }
    WriteJobLabel(out, "6=", Metres(line, 6, 4));
    WriteJobLabel(out, "7=", Trimmed(line, 26, 8));
    WriteJobLabel(out, "8=", Trimmed(line, 36, 8));
    WriteJobLabel(out, "9=", Trimmed(line, 14, 10));
}

// ---- code 6 ----

struct EclipseHeld {
    // Set by a type 51 record and written with the next type 1 record that passes its checks;
    // control sightings in between leave it alone.
    HeldValue code;
    std::array<HeldValue, 3> attributes; // labels 91, 92, 93
    // Comes from a type 61 record, apart from the code, so either can be held without the other.
    HeldValue remark;
};

// Why an Eclipse record of a station or an observation cannot be written
// whole, "" when it can: its numbers are digits alone.
std::string EclipseFault(RawInput& input, std::string_view line, int type) {
    // Reads the fields untrimmed, as the writing code does, so the checks judge the same
    // characters that PointAt later splits.
    auto field = [&](std::size_t start, std::size_t length) { return Untrimmed(line, start, length); };
    switch (type) {
    case 1:
        if (std::string cut = CutShortFault(input, line, {7, 11, 18, 25, 32}); !cut.empty()) return cut;
        return DigitsFault({{"slope distance", field(11, 7)},
                            {"horizontal angle", field(18, 7)},
                            {"vertical angle", field(25, 7)},
                            {"target height", field(32, 5), false}});
    case 11:
    case 21: {
        if (std::string cut = CutShortFault(input, line, {15, 16, 24, 31, 39}); !cut.empty()) return cut;
        // A sighting with a blank distance may lack its vertical angle too and still pass with the
        // horizontal angle alone. Once a distance is given, the vertical angle is needed.
        const bool distance = !IsBlank(field(16, 8));
        return DigitsFault({{"slope distance", field(16, 8), false},
                            {"horizontal angle", field(23, 8)},
                            {"vertical angle", field(31, 8), distance},
                            {"target height", field(39, 5), false}});
    }
    case 31:
        return FirstFault({CutShortFault(input, line, {15, 17}),
                           DigitsFault({{"instrument height", field(17, 5), false}})});
    default:
        return {};
    }
}

void ConvertEclipseLine(const ConverterContext& context, std::string_view line, EclipseHeld& held,
                        StationRecords& stations) {
    // The type sits in columns 5 and 6, so a usable line has at least seven characters. Lines with
    // "0000" in columns 1 to 4 or with type "F1" are dropped before the type is parsed as a
    // number.
    if (line.size() < 7 || Untrimmed(line, 1, 4) == "0000" || Untrimmed(line, 5, 2) == "F1") return;
    RawOutput& out = context.output;
    // The fields hold digits with no decimal point; k tells PointAt where to put it. It depends on
    // the field and the record type: 2 for a target height, 1 for an instrument height, 3 for
    // angles and 4 for distances.
    auto at = [&](std::size_t start, std::size_t length, std::size_t k) {
        return PointAt(Untrimmed(line, start, length), k);
    };
    const int type = ParseLeadingInt(Untrimmed(line, 5, 2));
    switch (type) {
    case 1:
        if (!stations.Observation(EclipseFault(context.input, line, type))) {
            held = {}; // the code, attributes and remark held for it go with it
            break;
        }
        WriteJobLabel(out, "5=", StripLeading(Untrimmed(line, 7, 4), "0"));
        WriteJobLabel(out, "6=", at(32, 5, 2));
        // Held values go out between the target height and the angles, after the point's own 5=
        // line, so they belong to this point.
        held.code.WriteOnce(out, "4=");
        held.attributes[0].WriteOnce(out, "91=");
        held.attributes[1].WriteOnce(out, "92=");
        held.attributes[2].WriteOnce(out, "93=");
        held.remark.WriteOnce(out, "99=");
        WriteJobLabel(out, "7=", at(18, 7, 3));
        WriteJobLabel(out, "8=", at(25, 7, 3));
        WriteJobLabel(out, "9=", at(11, 7, 4));
        break;
    case 11:
    case 21:
        // Unlike type 1, a refusal here does not clear what is held: the code was meant for the
        // next shot, not for this sighting.
        if (!stations.Observation(EclipseFault(context.input, line, type))) break;
        WriteJobLabel(out, "62=", StripTrailing(Untrimmed(line, 7, 8), " "));
        WriteJobLabel(out, "6=", at(39, 5, 2));
        WriteJobLabel(out, "7=", at(23, 8, 3));
        WriteJobLabel(out, "8=", at(31, 8, 3));
        WriteJobLabel(out, "9=", at(16, 8, 4));
        break;
    case 31:
        if (!stations.Station(EclipseFault(context.input, line, type))) break;
        WriteJobLabel(out, "2=", StripTrailing(Untrimmed(line, 7, 8), " "));
        WriteJobLabel(out, "3=", at(17, 5, 1));
        break;
    case 51:
        // The two parts of the code are joined by a blank: "1230045" in columns 7 to 13 is held as
        // "123 0045".
        held.code.Hold(Untrimmed(line, 7, 3) + " " + Untrimmed(line, 10, 4));
        for (std::size_t i = 0; i < held.attributes.size(); ++i) {
            // Cleared first, so that a "00000" field leaves the attribute unset. Otherwise a value
            // from an earlier type 51 record that no shot has taken yet would go out with the new
            // code. The three fields start at columns 18, 23 and 28.
            held.attributes[i].set = false;
            const std::string value = Untrimmed(line, 18 + 5 * i, 5);
            if (value != "00000") held.attributes[i].Hold(PointAt(value, 2));
        }
        break;
    case 61:
        held.remark.Hold(StripTrailing(Untrimmed(line, 7, 23), " "));
        break;
    default:
        break;
    }
}

// ---- code 15 ----

std::string Word(std::string_view line, int n) {
    return GetDelimitedField(line, " ", n, true, true);
}

// The target height held for the next observation; while one given was not
// read, the observations that would take it are left out.
struct PocketHeight {
    HeldValue held;
    // Set when a type 105 record's height cannot be read; cleared by the next readable one or by a
    // station that passes. Without it, the shots that follow would go out as if the old height
    // still held.
    bool refused = false;
};

// Why a Pocket Surveyor record cannot be written whole, "" when it can.
// Words are separated by blanks: a value missing moves the words after it
// on, so a word that is no number tells it.
std::string PocketFault(std::string_view line, int type) {
    switch (type) {
    case 61:
        return rawwords::NumberFieldsFault(
            {{"easting", Word(line, 4)}, {"northing", Word(line, 5)}, {"height", Word(line, 6), false}});
    case 102:
        return rawwords::NumberFieldsFault({{"instrument height", Word(line, 4), false},
                                            {"target height", Word(line, 5), false},
                                            {"backsight angle", Word(line, 7), !Word(line, 6).empty()}});
    case 105:
        // The height is required here, though optional in type 102, because it is all that this
        // record is read for.
        return rawwords::NumberFieldsFault({{"target height", Word(line, 3)}});
    case 111:
        return rawwords::ObservationFault(Word(line, 3) == "RO01" ? Sighting::Control : Sighting::Shot,
                                          Word(line, 4), Word(line, 5), Word(line, 6), {});
    default:
        return {};
    }
}

void ConvertPocketSurveyorLine(const ConverterContext& context, std::string_view line, PocketHeight& height,
                               StationRecords& stations) {
    // The type starts at column 6, so a shorter line has none.
    if (line.size() < 7) return;
    RawOutput& out = context.output;
    HeldValue& targetHeight = height.held;
    const int type = ParseLeadingInt(Untrimmed(line, 6, 3));
    const std::string fault = PocketFault(line, type);
    switch (type) {
    case 1:
        WriteJobLabel(out, "50=", Word(line, 3));
        break;
    case 45:
        WriteJobLabel(out, "99=", Word(line, 3));
        break;
    case 61:
        // Checked through the context and not through stations: a coordinate record neither opens
        // a station nor depends on one, so it is written even after a refused station.
        if (!context.Sound(fault)) break;
        WriteJobLabel(out, "2=", Word(line, 3));
        WriteJobLabel(out, "4=", Word(line, 7));
        WriteJobLabel(out, "37=", Word(line, 5));
        WriteJobLabel(out, "38=", Word(line, 4));
        WriteJobLabel(out, "39=", Word(line, 6));
        break;
    case 102:
        if (!stations.Station(fault)) break;
        // Reached just for a station that passed. It brings its own target height, which ends the
        // effect of an unread one.
        height.refused = false;
        WriteJobLabel(out, "2=", Word(line, 3));
        WriteJobLabel(out, "3=", Word(line, 4));
        targetHeight.Hold(Word(line, 5));
        WriteJobLabel(out, "62=", Word(line, 6));
        WriteJobLabel(out, "21=", Word(line, 7));
        break;
    case 105:
        height.refused = !context.Sound(fault);
        if (!height.refused) targetHeight.Hold(Word(line, 3));
        break;
    case 111: {
        if (!stations.Observation(fault)) break;
        // Tested after Observation, so a line refused there is not noted a second time for its
        // height. The flag stays set, and the observations after this one are left out as well.
        if (height.refused) {
            context.Note("the target height given for it was not read; the line is left out");
            break;
        }
        const bool backsight = Word(line, 3) == "RO01";
        // Words 3 and 7 change roles. With "RO01" in word 3, word 7 names the point and no 4= is
        // written; otherwise word 3 is the point and word 7 its code.
        WriteJobLabel(out, "5=", backsight ? Word(line, 7) : Word(line, 3));
        targetHeight.WriteOnce(out, "6=");
        if (!backsight) WriteJobLabel(out, "4=", Word(line, 7));
        WriteJobLabel(out, "7=", Word(line, 4));
        WriteJobLabel(out, "8=", Word(line, 5));
        WriteJobLabel(out, "9=", Word(line, 6));
        break;
    }
    case 123:
        WriteJobLabel(out, "72=", Word(line, 6));
        WriteJobLabel(out, "73=", Word(line, 5));
        break;
    default:
        break;
    }
}

// ---- code 14 ----

constexpr std::size_t kPairFieldWidth = 10;

// Takes the line by value because a code line is edited in place. The code and counter belong to
// ConvertPointPairs: a code stays in force for all points up to the next "080" line, and numbers
// run on through the file.
void ConvertPointPairLine(const ConverterContext& context, std::string line, std::string& code,
                          int& counter) {
    RawOutput& out = context.output;
    if (StartsWith(line, "080")) {
        ReplaceAll(line, "080", "");
        const std::size_t blank = line.find(' ');
        // The code ends at the first blank: "080TREE 12" gives "TREE". When no blank follows, the
        // code becomes empty.
        code = blank == std::string::npos ? std::string() : line.substr(0, blank);
        return;
    }
    // The first point takes the fields at columns 0, 10 and 20, the second those at 30, 40 and 50.
    for (std::size_t point = 0; point < 2; ++point) {
        std::array<std::string, 3> xyz;
        for (std::size_t i = 0; i < 3; ++i)
            xyz[i] = Trimmed(line, (point * 3 + i) * kPairFieldWidth, kPairFieldWidth);
        // Three "0.0" fields mean no point and use up no number, so this test must stay ahead of
        // the counter. After a first line of one point and zeros the next point is 2; with a blank
        // second half it is 3.
        if (xyz[0] == "0.0" && xyz[1] == "0.0" && xyz[2] == "0.0") continue;
        const int number = ++counter;
        // A line of one point: the blank half holds none (its number stays used).
        if (xyz[0].empty() && xyz[1].empty() && xyz[2].empty()) continue;
        const std::string fault =
            FirstFault({CutShortFault(context.input, line, {10, 20, 30, 40, 50}),
                        rawwords::NumberFieldsFault(
                            {{"easting", xyz[0]}, {"northing", xyz[1]}, {"height", xyz[2], false}})});
        // The number is already taken, so leaving a point out does not renumber those after it.
        // The note says which half failed because both points share one line.
        if (!fault.empty()) {
            context.Note(std::string(point == 0 ? "the first point: " : "the second point: ") + fault +
                         "; it is left out");
            continue;
        }
        WriteJobLabel(out, "5=", std::to_string(number));
        WriteJobLabel(out, "4=", code);
        WriteJobLabel(out, "38=", xyz[0]);
        WriteJobLabel(out, "37=", xyz[1]);
        WriteJobLabel(out, "39=", xyz[2]);
    }
}

// ---- code 51 ----

constexpr std::string_view kReportHeading = "    Pt# Feature    Codes    RodHt HorAngle  zVAngle  SlopeDst  ";
constexpr std::string_view kReportBlockEnd =
    "                            -------------------    End of Data Block for Station";
// Both texts are matched exactly, blanks included. A blank lost in editing would make blocks go
// unfound without any message; the lengths catch that when compiling.
static_assert(kReportHeading.size() == 63 && kReportBlockEnd.size() == 80);
// The end of the last coordinate field, the height: 127+9.
constexpr std::size_t kReportPointLine = 136;   // shorter lines in a block are not points
constexpr std::size_t kReportCoordinates = 105; // where a point line's coordinates begin
constexpr std::array<std::string_view, 15> kAttributeFeatures{"TREE", "IC", "FH",      "CATV", "MH",
                                                              "FP",   "TL", "BOLLARD", "POST", "WAT",
                                                              "SC",   "SV", "POSTR",   "MHR",  "ICR"};

std::string ReportCode(std::string_view line) {
    std::string code = Trimmed(line, 7, 11);
    // The suffix "  0" stands for none. "tree" with "  2" becomes "TREE2", which is not in the
    // feature list and so gets no attributes; with "  0" it stays "TREE" and, given "12" and "5",
    // ends as "TREE 12 5".
    if (const std::string suffix = Untrimmed(line, 20, 3); suffix != "  0") code += StripLeading(suffix, " ");
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    if (std::find(kAttributeFeatures.begin(), kAttributeFeatures.end(), code) != kAttributeFeatures.end()) {
        for (const std::string& attribute : {Trimmed(line, 61, 4), Trimmed(line, 66, 4)})
            if (!attribute.empty()) code += " " + attribute;
    }
    return code;
}

// Expects a line of at least kReportPointLine characters, which the caller ensures, so all the
// columns read here exist.
void WriteReportPoint(const ConverterContext& context, std::string_view line) {
    RawOutput& out = context.output;
    if (!context.Sound(rawwords::NumberFieldsFault({{"easting", Trimmed(line, 105, 11)},
                                                    {"northing", Trimmed(line, 117, 11)},
                                                    {"height", Trimmed(line, 127, 9), false}})))
        return;
    WriteJobLabel(out, "5=", Trimmed(line, 0, 6));
    WriteJobLabel(out, "4=", ReportCode(line));
    WriteJobLabel(out, "38=", Trimmed(line, 105, 11));
    WriteJobLabel(out, "37=", Trimmed(line, 117, 11));
    WriteJobLabel(out, "39=", Trimmed(line, 127, 9));
    // Columns 61 to 85 include the two attribute fields ReportCode reads, so a listed feature can
    // show the same text in its code and its remark.
    if (const std::string remark = Trimmed(line, 61, 25); !remark.empty()) WriteJobLabel(out, "99=", remark);
}

} // namespace

bool ConvertHusky(ConverterContext& context) {
    // One object serves the whole file, since a refused station has to affect observations on
    // later lines.
    StationRecords stations(context);
    std::string line;
    while (ReadRawLine(context.input, line) && !StartsWith(line, "END"))
        ConvertHuskyLine(context, line, stations);
    return true;
}

bool ConvertEclipse(ConverterContext& context) {
    // Lives outside the loop because a code and its shot are on different lines. Whatever is still
    // held at the end of the input is not written.
    EclipseHeld held;
    StationRecords stations(context);
    std::string line;
    while (ReadRawLine(context.input, line)) ConvertEclipseLine(context, line, held, stations);
    return true;
}

bool ConvertPocketSurveyor(ConverterContext& context) {
    PocketHeight height;
    StationRecords stations(context);
    std::string line;
    while (ReadRawLine(context.input, line)) ConvertPocketSurveyorLine(context, line, height, stations);
    return true;
}

bool ConvertPointPairs(ConverterContext& context) {
    std::string line;
    bool found = false;
    while (!found && ReadRawLine(context.input, line)) found = StartsWith(line, "0");
    std::string code;
    int counter = 0;
    // Starts with the line the search stopped on, so a leading "080" code line is not lost. The
    // end mark must be the whole line "999".
    for (bool more = found; more && line != "999"; more = ReadRawLine(context.input, line))
        ConvertPointPairLine(context, line, code, counter);
    return true;
}

bool ConvertFieldBookReport(ConverterContext& context) {
    RawInput& input = context.input;
    std::string line;
    // The first line is read and dropped, so a heading there would not open a block.
    if (!ReadRawLine(input, line)) return true;
    for (;;) {
        bool heading = false;
        while (!heading && ReadRawLine(input, line)) heading = line == kReportHeading;
        if (!heading) return true;
        bool more;
        // more tells the two ways out of this loop apart: the input ran out, or the block's end
        // line was met and another block may follow.
        while ((more = ReadRawLine(input, line)) && !StartsWith(line, kReportBlockEnd)) {
            // Short lines fall into three cases: one the file ends inside is noted as cut, one of
            // 106 to 135 characters is noted as too short, and the rest are passed over silently
            // as ordinary report text.
            if (line.size() >= kReportPointLine)
                WriteReportPoint(context, line);
            else if (EndsInsideLastLine(input, line))
                context.Note("the file ends inside this line (cut short); the line is left out");
            else if (line.size() > kReportCoordinates)
                context.Note(FormatC("the line reaches the coordinates' columns but stops at %zu characters, "
                                     "short of a point line's %zu; the line is left out",
                                     line.size(), kReportPointLine));
        }
        if (!more || !ReadRawLine(input, line)) return true; // the line after a block is dropped
    }
}

RAWCONV_REGISTER(ConvertHusky);
RAWCONV_REGISTER(ConvertEclipse);
RAWCONV_REGISTER(ConvertPocketSurveyor);
RAWCONV_REGISTER(ConvertPointPairs);
RAWCONV_REGISTER(ConvertFieldBookReport);

} // namespace rawconv
