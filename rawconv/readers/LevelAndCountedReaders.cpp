// Two readers of instrument record files:
//   28 ConvertM5Levels        "For M5" digital level records, "|" blocks
//   60 ConvertCountedRecords  one value a line, records of a type line and a count;
//                             set-ups fetched from their own block as stations change
// A reading, height, point or observation whose value is not wholly a number
// or is missing is left out, named; a set-up left out takes the observations
// of its station with it.
#include <string>
#include <vector>

#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"

namespace rawconv {

namespace {

using namespace fieldtext;

// ---- code 28 ----

std::string Block(std::string_view line, int n) {
    return GetDelimitedField(line, "|", n, true);
}

// The readings after a height left out are reduced from no height: they go with it.
void ConvertLevelLine(const ConverterContext& context, std::string_view line, std::string& levelCode,
                      StationRecords& heights) {
    RawOutput& out = context.output;
    const std::string point = Block(line, 3);
    if (point.find("#####") != std::string::npos || !StartsWith(point, "KD1")) return;
    const std::string id = StripLeading(point.size() > 3 ? point.substr(3, 9) : std::string(), " \t");
    std::string reading = Block(line, 4);
    if (reading.empty()) { // a height record
        const std::string block = Block(line, 6);
        const std::string height = StripTrailing(StripLeading(block, "Z "), " m");
        if (block.empty() || !heights.Station(rawwords::NumberFieldsFault({{"height", height}}))) return;
        WriteJobLabel(out, "2=", id);
        WriteJobLabel(out, "39=", height);
        return;
    }
    if (reading.size() > 1 && reading[1] == 'h') return;
    reading = StripTrailing(reading, "m ");
    switch (reading.size() > 1 ? reading[1] : '\0') {
    case 'b':
        levelCode = "LevelBS";
        break;
    case 'f':
        levelCode = "LevelFS";
        break;
    case 'z':
        levelCode = "LevelIS";
        break;
    default:
        break;
    }
    const std::string staff = StripLeading(reading, "Rbfz ");
    const std::string distance = StripTrailing(StripLeading(Block(line, 5), "HD "), "m ");
    if (!heights.Observation(rawwords::NumberFieldsFault(
            {{"staff reading", staff}, {"horizontal distance", distance, false}})))
        return;
    WriteJobLabel(out, "5=", id);
    WriteJobLabel(out, "4=", levelCode);
    WriteJobLabel(out, "6=", staff);
    if (!distance.empty()) WriteJobLabel(out, "9=", distance);
}

// ---- code 60 ----

constexpr std::size_t kCoordinateLines = 7;
constexpr std::size_t kObservationLines = 15;
constexpr std::size_t kSetupLines = 29; // the type line and 28 more

// Reads the next n lines of a record (empty lines are values) and counts them; lines
// past the end of the input are empty. False when the input ended before them.
bool ReadValues(RawInput& input, std::size_t n, std::vector<std::string>& values, std::int64_t& lineCount) {
    values.assign(n, std::string());
    for (std::size_t i = 0; i < n; ++i) {
        if (!ReadRawLine(input, values[i], true)) {
            values[i].clear();
            return false;
        }
        ++lineCount;
    }
    return true;
}

// A value of a record: its place among the lines after the type line (from
// 0), its name, and whether the record needs it.
struct CountedValue {
    std::size_t index;
    const char* name;
    bool required = true;
};

class CountedRecordReader {
public:
    explicit CountedRecordReader(ConverterContext& context) : context_(context), input_(context.input) {}

    void Run() {
        FindSetupBlock();
        input_.SeekTo(0);
        std::string type;
        if (!ReadLine(type) || !ReadLine(type)) return;
        for (bool more = true; more; more = ReadLine(type)) {
            typeLine_ = line_;
            if (type == "00")
                more = Coordinates();
            else if (type == "05")
                more = Observation();
            else
                more = SkipCounted();
        }
    }

private:
    // Lines of the main pass are counted here, as the input is read from two places.
    bool ReadLine(std::string& line) {
        if (!ReadRawLine(input_, line, true)) return false;
        ++line_;
        return true;
    }

    // The set-up block begins at the first "03" type line after line 2.
    void FindSetupBlock() {
        std::string line;
        if (!ReadRawLine(input_, line, true) || !ReadRawLine(input_, line, true)) return;
        for (std::int64_t number = 3; ReadRawLine(input_, line, true); ++number) {
            if (line == "03") {
                setupPosition_ = input_.LineStart();
                setupLine_ = number;
                return;
            }
        }
    }

    // Whether the values of a record (its type on line typeLine, values[0] on
    // line firstLine) may be written: the first one not wholly a number, or
    // missing where needed, is named at its own line.
    bool Sound(const std::vector<std::string>& values, std::int64_t typeLine, std::int64_t firstLine,
               std::initializer_list<CountedValue> wanted) const {
        for (const CountedValue& value : wanted) {
            const std::string fault =
                rawwords::NumberFieldsFault({{value.name, values[value.index], value.required}});
            if (fault.empty()) continue;
            context_.NoteAt(firstLine + static_cast<std::int64_t>(value.index),
                            fault + "; the record of line " + std::to_string(typeLine) + " is left out");
            return false;
        }
        return true;
    }

    bool Coordinates() {
        const bool complete = ReadValues(input_, kCoordinateLines, values_, line_);
        if (!Sound(values_, typeLine_, typeLine_ + 1,
                   {{2, "easting"}, {3, "northing"}, {4, "height", false}}))
            return complete;
        RawOutput& out = context_.output;
        WriteJobLabel(out, "2=", values_[1]);
        WriteJobLabel(out, "38=", values_[2]);
        WriteJobLabel(out, "37=", values_[3]);
        WriteJobLabel(out, "39=", values_[4]);
        return complete;
    }

    bool Observation() {
        const bool complete = ReadValues(input_, kObservationLines, values_, line_);
        std::string point = values_[1], code = values_[2];
        const std::string key = values_[14];
        if (StartsWith(code, "ST")) {
            point = code;
            code = "RO";
        }
        if (key != lastKey_) {
            FetchSetup();
            lastKey_ = key;
        }
        if (stationLeftOut_ || !Sound(values_, typeLine_, typeLine_ + 1,
                                      {{6, "target height", false},
                                       {7, "horizontal angle"},
                                       {8, "vertical angle"},
                                       {9, "slope distance"}}))
            return complete;
        RawOutput& out = context_.output;
        WriteJobLabel(out, "5=", point);
        WriteJobLabel(out, "4=", code);
        WriteJobLabel(out, "6=", values_[6]);
        WriteJobLabel(out, "7=", RadiansToDms(values_[7]));
        WriteJobLabel(out, "8=", RadiansToDms(values_[8]));
        WriteJobLabel(out, "9=", values_[9]);
        return complete;
    }

    bool SkipCounted() {
        std::string line;
        if (!ReadLine(line)) return false;
        for (int n = ParseLeadingInt(line); n > 0; --n)
            if (!ReadLine(line)) return false;
        return true;
    }

    // Writes the next set-up of the set-up block as a station and its backsight.
    void FetchSetup() {
        if (setupPosition_ < 0) {
            if (!notedNoSetups_)
                context_.NoteAt(typeLine_,
                                "no set-up records (\"03\"): observations are written without stations");
            notedNoSetups_ = true;
            return;
        }
        const std::int64_t resume = input_.Tell();
        input_.SeekTo(setupPosition_);
        std::vector<std::string> setup;
        std::int64_t setupLines = 0;
        const bool complete = ReadValues(input_, kSetupLines, setup, setupLines);
        setupPosition_ = input_.Tell();
        const std::int64_t setupLine = setupLine_;
        setupLine_ += setupLines;
        input_.SeekTo(resume);
        stationLeftOut_ = false;
        if (!complete || setup[0] != "03") {
            context_.NoteAt(typeLine_, "no set-up left for this station: no station written");
            return;
        }
        // A set-up not read whole leaves its station's observations out with it.
        stationLeftOut_ = !Sound(setup, setupLine, setupLine,
                                 {{5, "instrument height", false},
                                  {20, "target height", false},
                                  {21, "horizontal angle"},
                                  {22, "vertical angle", !IsBlank(setup[23])},
                                  {23, "slope distance", false}});
        if (stationLeftOut_) return;
        RawOutput& out = context_.output;
        WriteJobLabel(out, "2=", setup[4]);
        WriteJobLabel(out, "3=", setup[5]);
        WriteJobLabel(out, "5=", setup[19]);
        WriteJobLabel(out, "4=", "RO");
        WriteJobLabel(out, "6=", setup[20]);
        WriteJobLabel(out, "7=", RadiansToDms(setup[21]));
        WriteJobLabel(out, "8=", RadiansToDms(setup[22]));
        WriteJobLabel(out, "9=", setup[23]);
    }

    ConverterContext& context_;
    RawInput& input_;
    std::vector<std::string> values_;
    std::string lastKey_ = "-999";
    std::int64_t setupPosition_ = -1;
    std::int64_t setupLine_ = 0; // the line of the set-up record at setupPosition_
    bool stationLeftOut_ = false;
    std::int64_t line_ = 0;     // lines of the main pass read so far
    std::int64_t typeLine_ = 0; // the line of the record being read
    bool notedNoSetups_ = false;
};

// A level's file opens with its "For M5" line.
bool LooksLikeM5(std::string_view head) {
    return rawwords::FirstTextLine(head).starts_with("For M5");
}

} // namespace

bool ConvertM5Levels(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line) || !StartsWith(line, "For M5")) return true;
    std::string levelCode;
    StationRecords heights(context);
    do {
        ConvertLevelLine(context, line, levelCode, heights);
    } while (ReadRawLine(context.input, line));
    return true;
}

bool ConvertCountedRecords(ConverterContext& context) {
    CountedRecordReader(context).Run();
    return true;
}

RAWCONV_REGISTER(ConvertM5Levels);
RAWCONV_REGISTER(ConvertCountedRecords);
RAWCONV_REGISTER_FILES(28, "M5", "m5", LooksLikeM5);

} // namespace rawconv
