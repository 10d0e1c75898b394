// Comma-separated collector records, one a line:
//   39 ConvertOffsetCommaRecords  "3" stations, "5" observations with -OF/-OR offsets
//   22 ConvertRemarkCommaRecords  coordinate, station and observation records by their
//                                 fields; " REMARK" lines
//   37 ConvertPanTerraXit         comma records (10, 11, 21, 31) and type-0 records
//                                 holding fixed-column sub-records (01, 11, 31, 51)
// A station or observation not read whole is left out, named; a station so
// left out takes its observations with it.
#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

using namespace fieldtext;

std::string Field(std::string_view line, int n) {
    return GetDelimitedField(line, ",", n);
}

// A comma record is read whole or left out, named: no more fields than its
// record holds (a decimal comma, "12,345", splits a number in two and moves the
// fields after it on), and its number fields as rawwords/FieldNumber.h says.
bool SoundRecord(const ConverterContext& context, std::string_view line, std::size_t most,
                 std::initializer_list<rawwords::NumberField> numbers) {
    return context.Sound(FirstFault({FieldCountFault(line, most), rawwords::NumberFieldsFault(numbers)}));
}

// ---- code 39 ----

std::string LeftTrimmed(std::string_view text) {
    return StripLeading(text, " ");
}

void WriteOffsetObservation(RawOutput& out, std::string_view line) {
    const std::string offset = LeftTrimmed(Field(line, 7));
    const bool hasOffset = offset.size() > 2 && StartsWith(offset, "-O");
    WriteJobLabel(out, "5=", LeftTrimmed(Field(line, 2)));
    WriteJobLabel(out, "6=", LeftTrimmed(Field(line, 6)));
    for (const auto& [mark, prefix] : {std::pair{"-OF", "72="}, std::pair{"-OR", "73="}}) {
        if (!hasOffset || !StartsWith(offset, mark)) continue;
        std::string value = offset;
        ReplaceAll(value, mark, "");
        WriteJobLabel(out, prefix, value);
    }
    WriteJobLabel(out, "4=", hasOffset ? LeftTrimmed(Field(line, 8)) : offset);
    // DDDMMSS digits: the point goes in first, then the blanks in front go.
    WriteJobLabel(out, "7=", LeftTrimmed(PointFromEnd(Field(line, 3), 4)));
    WriteJobLabel(out, "8=", LeftTrimmed(PointFromEnd(Field(line, 4), 4)));
    WriteJobLabel(out, "9=", LeftTrimmed(Field(line, 5)));
}

// ---- code 22 ----

// The field trimmed at both ends and cut at its first blank.
std::string FirstWord(std::string_view field) {
    const std::string trimmed = GetDelimitedField(field, ",", 1, true);
    return trimmed.substr(0, trimmed.find(' '));
}

// Whether the observations read now stand under a station left out: they
// cannot be placed and are left out with it, up to the next station.
struct Stations {
    bool leftOut = false;
    // A station record read: whether it is sound.
    bool Read(bool sound) {
        leftOut = !sound;
        return sound;
    }
};

enum class RemarkRecord { Coordinates, Station, Observation };

bool SoundRemarkRecord(const ConverterContext& context, std::string_view line, RemarkRecord kind) {
    switch (kind) {
    case RemarkRecord::Coordinates:
        return SoundRecord(
            context, line, 5,
            {{"easting", Field(line, 2)}, {"northing", Field(line, 3)}, {"height", Field(line, 4), false}});
    case RemarkRecord::Station:
        return SoundRecord(context, line, 5,
                           {{"instrument height", Field(line, 2)}, {"backsight angle", Field(line, 4)}});
    default:
        return SoundRecord(context, line, 6,
                           {{"target height", Field(line, 2), false},
                            {"horizontal angle", Field(line, 3)},
                            {"vertical angle", Field(line, 4)},
                            {"slope distance", Field(line, 5)}});
    }
}

void WriteRemarkCommaRecord(const ConverterContext& context, const std::string& line, Stations& stations) {
    RawOutput& out = context.output;
    if (StartsWith(line, " REMARK")) {
        std::string remark = line;
        ReplaceAll(remark, " REMARK ", "");
        WriteJobLabel(out, "99=", remark);
        return;
    }
    const std::string name = Field(line, 1);
    const std::string trimmedName = GetDelimitedField(name, ",", 1, true);
    const bool coordinates = !trimmedName.empty() && trimmedName.back() == 'B',
               station = Field(line, 5).empty();
    const RemarkRecord kind = coordinates ? RemarkRecord::Coordinates
                              : station   ? RemarkRecord::Station
                                          : RemarkRecord::Observation;
    if (kind != RemarkRecord::Observation && !stations.Read(SoundRemarkRecord(context, line, kind))) return;
    if (kind == RemarkRecord::Observation && (stations.leftOut || !SoundRemarkRecord(context, line, kind))) {
        // A name where its vertical angle stands: a station whose height a
        // decimal comma split ("ST1,1,55,RO1,0453000"), its observations with it.
        const std::string vertical = Field(line, 4);
        stations.leftOut = stations.leftOut || std::any_of(vertical.begin(), vertical.end(), [](char c) {
                               return std::isalpha(static_cast<unsigned char>(c));
                           });
        return;
    }
    if (coordinates) {
        WriteJobLabel(out, "2=", FirstWord(name));
        WriteJobLabel(out, "4=", Field(line, 5));
        WriteJobLabel(out, "37=", Field(line, 3));
        WriteJobLabel(out, "38=", Field(line, 2));
        WriteJobLabel(out, "39=", Field(line, 4));
    } else if (station) {
        WriteJobLabel(out, "2=", FirstWord(name));
        WriteJobLabel(out, "3=", Field(line, 2));
        WriteJobLabel(out, "62=", Field(line, 3));
        WriteJobLabel(out, "21=", PointAt(Field(line, 4), 3));
    } else { // observation
        const std::string code = Field(line, 6);
        WriteJobLabel(out, "5=", FirstWord(name));
        WriteJobLabel(out, "4=", code == "STN" ? "RO" : code);
        WriteJobLabel(out, "6=", Field(line, 2));
        WriteJobLabel(out, "7=", PointAt(Field(line, 3), 3));
        WriteJobLabel(out, "8=", PointAt(Field(line, 4), 3));
        WriteJobLabel(out, "9=", Field(line, 5));
    }
}

// ---- code 37 ----

// The code and attributes a code record holds for the next observation.
struct PendingCode {
    std::string code;
    std::array<std::string, 3> attributes; // labels 91, 92, 93
};

std::string Columns(std::string_view text, std::size_t start, std::size_t length) {
    return GetColumnField(text, start, length);
}
std::string RightTrimmed(std::string_view text) {
    return StripTrailing(text, " \t\r\n\v\f");
}

// Why a sub-record of a station or an observation cannot be written whole,
// "" when it can: its numbers are digits alone, none cut at the file's end.
std::string SubRecordFault(const ConverterContext& context, std::string_view line, std::string_view sub,
                           int type) {
    auto cut = [&](std::initializer_list<std::size_t> ends) {
        return EndsInsideLastLine(context.input, line) && StopsInsideAColumn(sub, ends)
                   ? std::string("the file ends inside a field of this line (cut short)")
                   : std::string();
    };
    switch (type) {
    case 1:
        return FirstFault(
            {cut({6, 13, 20, 27}), DigitsFault({{"slope distance", Columns(sub, 6, 7)},
                                                {"horizontal angle", Columns(sub, 13, 7)},
                                                {"vertical angle", Columns(sub, 20, 7)},
                                                {"target height", Columns(sub, 27, 5), false}})});
    case 11: {
        const bool distance = !IsBlank(Columns(sub, 10, 8));
        return FirstFault(
            {cut({10, 18, 26, 34}), DigitsFault({{"slope distance", Columns(sub, 10, 8), false},
                                                 {"horizontal angle", Columns(sub, 18, 8)},
                                                 {"vertical angle", Columns(sub, 26, 8), distance},
                                                 {"target height", Columns(sub, 34, 5), false}})});
    }
    case 31:
        return FirstFault({cut({10}), DigitsFault({{"instrument height", Columns(sub, 10, 6), false}})});
    default:
        return {};
    }
}

void ConvertSubRecord(const ConverterContext& context, std::string_view line, const std::string& sub,
                      PendingCode& pending, StationRecords& stations) {
    RawOutput& out = context.output;
    const int type = ParseLeadingInt(Columns(sub, 0, 2));
    switch (type) {
    case 1: { // observation
        if (!stations.Observation(SubRecordFault(context, line, sub, type))) {
            pending = {}; // its code and attributes go with it
            break;
        }
        WriteJobLabel(out, "5=", StripLeading(Columns(sub, 2, 4), "0"));
        if (!pending.code.empty()) WriteJobLabel(out, "4=", pending.code);
        for (std::size_t i = 0; i < pending.attributes.size(); ++i)
            if (!pending.attributes[i].empty())
                WriteJobLabel(out, std::to_string(91 + i) + "=", pending.attributes[i]);
        pending = {};
        WriteJobLabel(out, "6=", PointAt(Columns(sub, 27, 5), 2));
        WriteJobLabel(out, "7=", PointAt(Columns(sub, 13, 7), 3));
        WriteJobLabel(out, "8=", PointAt(Columns(sub, 20, 7), 3));
        WriteJobLabel(out, "9=", PointAt(Columns(sub, 6, 7), 4));
        break;
    }
    case 11: // backsight
        if (!stations.Observation(SubRecordFault(context, line, sub, type))) break;
        WriteJobLabel(out, "62=", RightTrimmed(Columns(sub, 2, 8)));
        WriteJobLabel(out, "6=", PointAt(Columns(sub, 34, 5), 2));
        WriteJobLabel(out, "7=", PointAt(Columns(sub, 18, 8), 3));
        WriteJobLabel(out, "8=", PointAt(Columns(sub, 26, 8), 3));
        WriteJobLabel(out, "9=", PointAt(Columns(sub, 10, 8), 5));
        break;
    case 31: // station
        if (!stations.Station(SubRecordFault(context, line, sub, type))) break;
        WriteJobLabel(out, "2=", RightTrimmed(Columns(sub, 2, 8)));
        WriteJobLabel(out, "3=", PointAt(Columns(sub, 10, 6), 3));
        break;
    case 51: // code and attributes
        pending.code = RightTrimmed(RightTrimmed(Columns(sub, 2, 3)) + Columns(sub, 5, 4));
        for (std::size_t i = 0; i < pending.attributes.size(); ++i) {
            std::string value = PointAt(Columns(sub, 13 + 5 * i, 5), 2);
            pending.attributes[i] = value == "00.000" ? std::string() : value;
        }
        break;
    default:
        break;
    }
}

// "STN 0012" -> "12": a leading STN, then leading blanks and zeros, go.
std::string XitPointName(std::string_view field) {
    if (StartsWith(field, "STN")) field.remove_prefix(3);
    return StripTrailing(StripLeading(field, " 0"), " ");
}

// Why a comma record of a station or an observation cannot be written whole,
// "" when it can: no more fields than its kind uses (a decimal comma makes
// one more), its numbers wholly numbers.
std::string XitRecordFault(std::string_view line, int type) {
    auto f = [&](int n) { return Field(line, n); };
    switch (type) {
    case 10:
        return FirstFault(
            {FieldCountFault(line, 5), rawwords::NumberFieldsFault({{"instrument height", f(5), false}})});
    case 11:
        return FirstFault(
            {FieldCountFault(line, 17),
             rawwords::ObservationFault(rawwords::Sighting::Control, f(15), f(16), f(14), f(17))});
    case 31:
        return FirstFault({FieldCountFault(line, 13),
                           rawwords::ObservationFault(rawwords::Sighting::Shot, f(11), f(12), f(10), f(13))});
    default:
        return {};
    }
}

void ConvertXitLine(const ConverterContext& context, const std::string& line, PendingCode& pending,
                    StationRecords& stations) {
    RawOutput& out = context.output;
    auto f = [&](int n) { return Field(line, n); };
    const int type = ParseLeadingInt(f(2));
    switch (type) {
    case 0: {
        const std::string sub = RightTrimmed(f(4));
        if (sub.size() >= 13 && FieldCountFault(line, 4).empty()) {
            ConvertSubRecord(context, line, sub, pending, stations);
            break;
        }
        // A station or observation sub-record split at a comma or cut short.
        const int subType = ParseLeadingInt(Columns(sub, 0, 2));
        const std::string fault =
            FirstFault({FieldCountFault(line, 4), "the sub-record holds " + std::to_string(sub.size()) +
                                                      " characters, short of a record"});
        if (subType == 31)
            stations.Station(fault);
        else if (subType == 1 || subType == 11)
            stations.Observation(fault);
        if (subType == 1) pending = {}; // its code and attributes go with it
        break;
    }
    case 10:
        if (!stations.Station(XitRecordFault(line, type))) break;
        WriteJobLabel(out, "2=", StripTrailing(f(4), " "));
        WriteJobLabel(out, "3=", LeftTrimmed(f(5)));
        break;
    case 11:
        if (!stations.Observation(XitRecordFault(line, type))) break;
        WriteJobLabel(out, "62=", StripTrailing(f(4), " "));
        WriteJobLabel(out, "6=", LeftTrimmed(f(17)));
        WriteJobLabel(out, "7=", LeftTrimmed(f(15)));
        WriteJobLabel(out, "8=", LeftTrimmed(f(16)));
        WriteJobLabel(out, "9=", LeftTrimmed(f(14)));
        break;
    case 21: {
        std::string code = f(4);
        ReplaceAll(code, " ", "");
        pending.code = code;
        break;
    }
    case 31: {
        if (!stations.Observation(XitRecordFault(line, type))) break;
        const std::string height = LeftTrimmed(f(13));
        WriteJobLabel(out, "5=", XitPointName(f(4)));
        WriteJobLabel(out, "4=", pending.code);
        WriteJobLabel(out, "6=", height.empty() ? "99" : height);
        WriteJobLabel(out, "7=", LeftTrimmed(f(11)));
        WriteJobLabel(out, "8=", LeftTrimmed(f(12)));
        WriteJobLabel(out, "9=", LeftTrimmed(f(10)));
        break;
    }
    default:
        break;
    }
}

} // namespace

bool ConvertOffsetCommaRecords(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true; // the first line is never a record
    Stations stations;
    while (ReadRawLine(context.input, line)) {
        if (StartsWith(line, "3")) {
            if (!stations.Read(SoundRecord(context, line, 5, {{"instrument height", Field(line, 5)}})))
                continue;
            WriteJobLabel(context.output, "2=", LeftTrimmed(Field(line, 2)));
            WriteJobLabel(context.output, "3=", LeftTrimmed(Field(line, 5)));
        } else if (StartsWith(line, "5")) {
            // An offset ("-OF1.50") comes before the code.
            const std::size_t most = StartsWith(LeftTrimmed(Field(line, 7)), "-O") ? 8 : 7;
            if (stations.leftOut || !SoundRecord(context, line, most,
                                                 {{"horizontal angle", Field(line, 3)},
                                                  {"vertical angle", Field(line, 4)},
                                                  {"slope distance", Field(line, 5)},
                                                  {"target height", Field(line, 6), false}}))
                continue;
            WriteOffsetObservation(context.output, line);
        }
    }
    return true;
}

bool ConvertRemarkCommaRecords(ConverterContext& context) {
    std::string line;
    Stations stations;
    while (ReadRawLine(context.input, line)) WriteRemarkCommaRecord(context, line, stations);
    return true;
}

bool ConvertPanTerraXit(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true; // the first line is a header
    PendingCode pending;
    StationRecords stations(context);
    while (ReadRawLine(context.input, line)) ConvertXitLine(context, line, pending, stations);
    return true;
}

RAWCONV_REGISTER(ConvertOffsetCommaRecords);
RAWCONV_REGISTER(ConvertRemarkCommaRecords);
RAWCONV_REGISTER(ConvertPanTerraXit);
RAWCONV_REGISTER_FILES(37, "PanTerra XIT", "xit");

} // namespace rawconv
