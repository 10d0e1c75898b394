// Leica IDX exchange files to a job (code 10 mode 1: the "POINTS" list; code 59 mode 0:
// the "THEODOLITE" set-ups and slope observations). The result is false, with a note,
// when the section is missing or the file ends inside it.
#include <algorithm>
#include <array>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/GsiWords.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

enum IdxMode { kTheodolite = 0, kPoints = 1 };

bool Contains(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

std::string Trimmed(std::string_view text, std::string_view set) {
    return TrimTrailing(TrimLeading(text, set), set);
}

std::string CommaField(std::string_view line, int n) {
    return GetDelimitedField(line, ",", n, true);
}

// Reads lines until one contains part; false at the end of the input.
bool ReadUntil(RawInput& input, std::string& line, std::string_view part) {
    while (ReadRawLine(input, line))
        if (Contains(line, part)) return true;
    return false;
}

bool Fail(ConverterContext& context, std::string_view reason) {
    context.Note(reason);
    return false;
}

// The columns of the point list, each 0 while absent.
struct PointColumns {
    int point = 0, code = 0, east = 0, north = 0, elevation = 0;
};

// "number, target, configuration, horizontal, vertical, slope, target height":
// the fields read; the published layout goes on with a date and three more
// numbers ("..., 1.600, 18-07-2013/14:12:54.0, 0, 1, 0").
constexpr int kSlopeHeight = 7;

PointColumns ReadColumns(std::string line) {
    ReplaceAll(line, "POINTS (", "");
    ReplaceAll(line, ")", "");
    PointColumns columns;
    const std::array<std::pair<std::string_view, int*>, 5> names{{{"PointNo", &columns.point},
                                                                  {"Code", &columns.code},
                                                                  {"East", &columns.east},
                                                                  {"North", &columns.north},
                                                                  {"Elevation", &columns.elevation}}};
    // Only the first seven columns are looked at.
    for (int n = 1; n <= 7; ++n) {
        const std::string field = CommaField(line, n);
        for (auto [name, column] : names)
            if (field == name) *column = n;
    }
    return columns;
}

// A number written with a decimal comma splits in two and pushes the fields
// after it on ("2,\"101\",x,45.3030,89.3000,12,345,1.600": a distance of 12 and
// a target height of 345). The count of fields cannot tell it, as the published
// layout has more of them than are read; the fields themselves do: a whole
// number followed by digits alone among the numbers, with a number pushed to
// where a date or nothing stands. False, with a note.
bool NoSplitNumber(ConverterContext& context, std::string_view line) {
    const auto field = [&](int n) { return CommaField(line, n); };
    const std::string fault = rawwords::SplitNumberFault(field, 4, kSlopeHeight, true);
    if (fault.empty()) return true;
    context.Note(fault + "; the line is left out");
    return false;
}

// A point of the list is written whole or left out, named: its easting and
// northing numbers, its elevation a number or empty (NaN or 1e308 never reach
// the job, nor a point without the coordinates the list gives it).
void WritePoint(ConverterContext& context, std::string_view line, const PointColumns& columns) {
    RawOutput& out = context.output;
    // The list quotes its text: a number where the code stands is a piece of a
    // number split at a decimal comma ("1005,000"), the fields after it moved on.
    if (const std::string code = columns.code ? CommaField(line, columns.code) : std::string();
        IsFieldNumber(code)) {
        context.Note(FormatC("a number (\"%s\") stands where the code stands (decimal commas?); numbers are "
                             "read with a decimal point; the line is left out",
                             code.c_str()));
        return;
    }
    const std::string east = columns.east ? CommaField(line, columns.east) : std::string(),
                      north = columns.north ? CommaField(line, columns.north) : std::string(),
                      elevation = columns.elevation ? CommaField(line, columns.elevation) : std::string();
    if (!context.Sound(rawwords::NumberFieldsFault({{"easting", east, columns.east != 0},
                                                    {"northing", north, columns.north != 0},
                                                    {"elevation", elevation, false}})))
        return;
    if (columns.point) WriteJobLabel(out, "5=", CommaField(line, columns.point));
    if (columns.code) {
        std::string code = CommaField(line, columns.code);
        std::erase(code, '"');
        if (!code.empty()) WriteJobLabel(out, "4=", code);
    }
    if (columns.east) WriteJobLabel(out, "38=", east);
    if (columns.north) WriteJobLabel(out, "37=", north);
    if (columns.elevation) WriteJobLabel(out, "39=", elevation);
}

bool ReadPoints(ConverterContext& context) {
    std::string line;
    if (!ReadUntil(context.input, line, "POINTS")) return Fail(context, "no POINTS section");
    const PointColumns columns = ReadColumns(line);
    while (ReadRawLine(context.input, line)) {
        if (Contains(line, "END POINTS") || Contains(line, "THEMINFO")) return true;
        WritePoint(context, line, columns);
    }
    return Fail(context, "file ends inside POINTS");
}

// The station of the set-up being read; written at "END SETUP" once it has a name or
// an instrument height. A station whose height is not wholly a number cannot be
// placed: it is left out, and its observations with it.
struct Station {
    std::string name, height;
    bool leftOut = false;
};

// Lines of a set-up block up to "END SETUP"; false at the end of the input.
bool ReadSetup(ConverterContext& context, Station& station) {
    std::string line;
    station.leftOut = false;
    ReadRawLine(context.input, line); // the line after "SETUP" carries nothing we use
    for (;;) {
        if (!ReadRawLine(context.input, line)) return false;
        if (Contains(line, "END SETUP")) break;
        if (Contains(line, "STN_ID")) {
            ReplaceAll(line, "STN_ID", "");
            station.name = Trimmed(line, " \t\n\"");
        } else if (Contains(line, "INST_HT")) {
            ReplaceAll(line, "INST_HT", "");
            station.height = TrimTrailing(TrimLeading(line, " \t\n"), " \t\n;");
            const std::string fault =
                rawwords::NumberFieldsFault({{"instrument height", station.height, false}});
            station.leftOut = !fault.empty();
            if (station.leftOut) context.Note(fault + "; the set-up and its observations are left out");
        }
    }
    if (station.leftOut) {
        station = {.name = {}, .height = {}, .leftOut = true};
    } else if (!station.height.empty()) {
        // A station without an instrument height is still a station: its shots are its own.
        WriteJobLabel(context.output, "2=", station.name);
        WriteJobLabel(context.output, "3=", station.height);
        station = {};
    } else if (!station.name.empty()) {
        WriteJobLabel(context.output, "2=", station.name);
        station = {};
    }
    return true;
}

// Observations up to "END SLOPE" (passed over under a station left out); false
// at the end of the input. An observation is written whole or left out, named:
// a point (a numeric target) needs its angles and distance, a reference object
// its angles.
bool ReadSlopes(ConverterContext& context, bool stationLeftOut) {
    std::string line;
    for (;;) {
        if (!ReadRawLine(context.input, line)) return false;
        if (Contains(line, "END SLOPE")) return true;
        if (stationLeftOut || !NoSplitNumber(context, line)) continue;
        const std::string target = Trimmed(GetDelimitedField(line, ",", 2), "\"\t");
        const bool point = IsNumericText(target);
        const std::string h = CommaField(line, 4), v = CommaField(line, 5), slope = CommaField(line, 6),
                          height = CommaField(line, kSlopeHeight);
        if (!context.Sound(rawwords::ObservationFault(
                point ? rawwords::Sighting::Shot : rawwords::Sighting::Control, h, v, slope, height)))
            continue;
        WriteJobLabel(context.output, "5=", target);
        WriteJobLabel(context.output, "4=", point ? "PT" : "RO");
        for (auto [value, label] : {std::pair{&height, "6="}, {&h, "7="}, {&v, "8="}, {&slope, "9="}})
            WriteJobLabel(context.output, label, *value);
    }
}

bool ReadTheodolite(ConverterContext& context) {
    std::string line;
    if (!ReadUntil(context.input, line, "THEODOLITE")) return Fail(context, "no THEODOLITE section");
    if (Contains(line, "END THEODOLITE")) return true;
    Station station;
    // The line after a set-up block is read as a line of its own: it may end the
    // section or start another block.
    for (;;) {
        if (Contains(line, "SETUP")) {
            if (!ReadSetup(context, station) || !ReadRawLine(context.input, line)) break;
        } else {
            if (Contains(line, "SLOPE") && !ReadSlopes(context, station.leftOut)) break;
            if (!ReadRawLine(context.input, line)) break;
        }
        if (Contains(line, "END THEODOLITE")) return true;
    }
    return Fail(context, "file ends inside THEODOLITE");
}

} // namespace

bool ConvertLeicaIdx(ConverterContext& context) {
    switch (context.mode) {
    case kPoints:
        return ReadPoints(context);
    case kTheodolite:
        return ReadTheodolite(context);
    default:
        return true;
    }
}

RAWCONV_REGISTER(ConvertLeicaIdx);

} // namespace rawconv
