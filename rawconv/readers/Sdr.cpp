// Sokkia SDR files to a job (codes 4, 7, 29 mode 0; 57 mode 1; 65 mode 2), in the SDR2x
// layout (4-character names, 10-character fields, decimal degrees) or the SDR33 layout
// (16-character fields copied as they stand). The mode decides where coordinate
// records go: 0 and 2 gather SDR2x points at the end. A coordinate record is a known
// point and starts no set-up: SDR33 modes 0 and 1 write one the set-ups occupy or
// sight as a station's information, mode 2 every one as a point.
#include <algorithm>
#include <set>
#include <utility>

#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/GsiWords.h"
#include "rawconv/readers/RecordChecks.h"
#include "rawwords/FieldNumber.h"
#include "rawwords/SdrRecord.h"

namespace rawconv {

namespace {

enum SdrMode { kStationsInPlace = 0, kPointsInPlace = 1, kPointsAtEnd = 2 };

// The SDR33 header's coordinate order character: "1" northing first, "2" easting first.
constexpr std::size_t kCoordinateOrderColumn = 44;

int RecordType(std::string_view line) {
    return ParseLeadingInt(line.substr(0, 2));
}

// A target height read from a "03" record, written once with the next
// observation. One that is not wholly a number is named, and the observation
// that would take it is left out (named too): it would take the height before.
struct PendingHeight {
    std::string value;
    bool pending = false;
    bool refused = false;

    // Whether the text may be set: false, named, when it is not a number.
    bool Sound(const ConverterContext& context, std::string_view text) {
        refused = !context.Sound(rawwords::NumberFieldsFault({{"target height", text, false}}));
        return !refused;
    }
    void Set(std::string v) {
        value = std::move(v);
        pending = true;
    }
    // Whether the next observation may be read: false, named, when the height
    // given for it was refused.
    bool TakenBy(const ConverterContext& context) {
        if (!std::exchange(refused, false)) return true;
        context.Note("the target height given for it was not read; the line is left out");
        return false;
    }
    void WriteOnce(RawOutput& out) {
        if (pending) WriteJobLabel(out, "6=", value);
        pending = false;
    }
};

// Whether a record the file ends inside (no line end after it) stops inside one
// of its fixed columns: its last value is cut short (named).
bool CutInsideAColumn(const ConverterContext& context, std::string_view line,
                      std::initializer_list<std::size_t> ends) {
    return !context.Sound(CutShortFault(context.input, line, ends));
}

// Why a station record cannot be written ("" when it can): its easting and
// northing (when it gives either) and its instrument height numbers, its height
// a number or empty.
std::string StationFault(std::string_view east, std::string_view north, std::string_view height,
                         std::string_view instrument) {
    const bool placed = east.find_first_not_of(' ') != std::string_view::npos ||
                        north.find_first_not_of(' ') != std::string_view::npos;
    return rawwords::NumberFieldsFault({{"easting", east, placed},
                                        {"northing", north, placed},
                                        {"height", height, false},
                                        {"instrument height", instrument}});
}

// SDR2x: columns as they stand, and the rest of a line.
std::string Columns(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length);
}
std::string Rest(std::string_view line, std::size_t start) {
    return start < line.size() ? std::string(line.substr(start)) : std::string();
}
// A point name without its leading zeros and then its leading blanks.
std::string PointName(std::string_view line, std::size_t start) {
    return TrimLeading(TrimLeading(Columns(line, start, 4), "0"), " ");
}
// Trailing zeros go only behind a decimal point: 1.500 gives 1.5, 150 stays.
std::string WithoutTrailingZeros(const std::string& value) {
    return value.find('.') == std::string::npos ? value : TrimTrailing(value, "0");
}

class Sdr2xReader {
public:
    Sdr2xReader(ConverterContext& context) : context_(context), out_(context.output), mode_(context.mode) {}

    void Handle(std::string_view line) {
        if (Cut(line)) return;
        switch (RecordType(line)) {
        case 2:
            Station(line);
            break;
        case 3:
            if (height_.Sound(context_, Columns(line, 4, 10))) height_.Set(Columns(line, 4, 10));
            break;
        case 7:
            if (stationLeftOut_ ||
                !context_.Sound(rawwords::NumberFieldsFault({{"backsight angle", Columns(line, 22, 10)}})))
                break;
            Write("62=", PointName(line, 8));
            Write("7=", DegreesToDms(Columns(line, 22, 10)));
            break;
        case 8:
            Coordinates(line);
            break;
        case 9:
            Observation(line);
            break;
        case 10:
            Write("50=", Columns(line, 4, 16));
            break;
        case 13:
            Write("99=", TrimTrailing(Rest(line, 4), " "));
            break;
        default:
            break;
        }
    }

    void End() {
        if (!block_.empty()) WriteRawLine(out_, block_);
    }

private:
    void Write(std::string_view label, std::string_view value) { WriteJobLabel(out_, label, value); }

    // A record cut inside one of its columns (the file ends inside it) is left out.
    bool Cut(std::string_view line) {
        const int type = RecordType(line);
        const bool cut = type == 2   ? CutInsideAColumn(context_, line, {8, 18, 28, 38, 48})
                         : type == 3 ? CutInsideAColumn(context_, line, {4, 14})
                         : type == 7 ? CutInsideAColumn(context_, line, {8, 12, 22, 32})
                         : type == 8 ? CutInsideAColumn(context_, line, {8, 18, 28, 38})
                         : type == 9 ? CutInsideAColumn(context_, line, {8, 12, 22, 32, 42})
                                     : false;
        stationLeftOut_ = stationLeftOut_ || (cut && type == 2);
        return cut;
    }

    // A station whose coordinates or instrument height are not read whole cannot
    // be placed: it is left out, named, and its observations with it.
    void Station(std::string_view line) {
        stationLeftOut_ = !context_.Sound(StationFault(Columns(line, 8, 10), Columns(line, 18, 10),
                                                       Columns(line, 28, 10), Columns(line, 38, 10)));
        if (stationLeftOut_) return;
        Write("2=", PointName(line, 4));
        constexpr std::pair<std::size_t, const char*> kCoordinates[] = {{8, "38="}, {18, "37="}, {28, "39="}};
        for (auto [start, label] : kCoordinates) {
            if (const std::string v = TrimTrailing(Columns(line, start, 10), " "); !v.empty())
                Write(label, v);
        }
        Write("3=", WithoutTrailingZeros(Columns(line, 38, 10)));
        Write("4=", TrimTrailing(Rest(line, 48), " "));
    }

    void Coordinates(std::string_view line) {
        const rawwords::SdrCoordinates record = rawwords::SplitSdrCoordinates(line);
        // A coordinate that is missing or not a number leaves the record out,
        // named, as the importer's own SDR reader does: a record cut after its
        // easting (the file ends inside it) is no point at northing 0.
        if (!context_.Sound(rawwords::NumberFieldsFault(
                {{"easting", record.east}, {"northing", record.north}, {"height", record.height, false}})))
            return;
        const std::pair<const char*, std::string> labels[] = {
            {"5=", TrimLeading(TrimLeading(record.point, "0"), " ")},
            {"4=", TrimTrailing(record.code, " ")},
            {"38=", std::string(record.east)},
            {"37=", std::string(record.north)},
            {"39=", std::string(record.height)}};
        for (const auto& [label, value] : labels) {
            if (mode_ == kPointsInPlace)
                Write(label, value);
            else
                block_.append("\n").append(label).append(value);
        }
        if (mode_ != kPointsInPlace) block_.append("\n");
    }

    // A shot is read whole (its angles and distance, each a number) or left out,
    // named; under a station left out it is left out too.
    void Observation(std::string_view line) {
        if (stationLeftOut_ || !height_.TakenBy(context_) ||
            !context_.Sound(rawwords::ObservationFault(rawwords::Sighting::Shot, Columns(line, 32, 10),
                                                       Columns(line, 22, 10), Columns(line, 12, 10), {})))
            return;
        Write("5=", PointName(line, 8));
        height_.WriteOnce(out_);
        std::string code = TrimTrailing(Rest(line, 42), " ");
        std::replace(code.begin(), code.end(), '/', ' ');
        Write("4=", code);
        Write("7=", TrimLeading(DegreesToDms(Columns(line, 32, 10)), "0"));
        Write("8=", TrimLeading(DegreesToDms(Columns(line, 22, 10)), "0"));
        Write("9=", TrimLeading(WithoutTrailingZeros(Columns(line, 12, 10)), "0"));
    }

    ConverterContext& context_;
    RawOutput& out_;
    int mode_;
    PendingHeight height_;
    std::string block_;
    bool stationLeftOut_ = false;
};

class Sdr33Reader {
public:
    Sdr33Reader(ConverterContext& context, std::string_view header, std::set<std::string> stations)
        : context_(context), out_(context.output), mode_(context.mode),
          northingFirst_(GetColumnField(header, kCoordinateOrderColumn, 1) == "1"),
          stations_(std::move(stations)) {}

    void Handle(std::string_view line) {
        const int type = RecordType(line);
        const bool station = type == 2;
        const bool cut = (type == 2 || type == 3 || type == 7 || type == 8 || type == 9) &&
                         CutInsideAColumn(context_, line, {4, 20, 36, 52, 68, 84});
        if (cut || !Sound(line, type)) {
            stationLeftOut_ = stationLeftOut_ || station;
            return;
        }
        if (station) stationLeftOut_ = false;
        // Under a station left out its observations cannot be placed.
        if (stationLeftOut_ && (type == 7 || type == 9)) return;
        switch (type) {
        case 0:
        case 13:
            Write("99=", line, 4, 60);
            break;
        case 2:
            Write("2=", line, 4);
            Write("3=", line, 68);
            Write("4=", line, 84);
            Coordinates(line);
            break;
        case 3:
            height_.Set(Field(line, 4));
            break;
        case 7:
            Write("62=", line, 20);
            Write("21=", line, 52);
            break;
        case 8:
            // A coordinate record is a known point: it starts no set-up. In
            // modes 0 and 1 a point the file's set-ups occupy or sight is a
            // station's information, any other a coordinated point with its code.
            Write(mode_ != kPointsAtEnd && stations_.contains(Field(line, 4)) ? "102=" : "5=", line, 4);
            Write("4=", line, 68);
            Coordinates(line);
            break;
        case 9:
            if (!height_.TakenBy(context_)) break;
            Write("5=", line, 20);
            height_.WriteOnce(out_);
            Write("4=", line, 84);
            Write("7=", line, 68);
            Write("8=", line, 52);
            Write("9=", line, 36);
            break;
        case 10:
            Write("50=", line, 4);
            break;
        default:
            break;
        }
    }

private:
    // Whether a record may be written, as in SDR2x: a station's or point's
    // coordinates, a backsight's angle, a target height and an observation's
    // angles and distance whole, or the record is left out, named (a station
    // with its observations, a target height with the observation taking it).
    bool Sound(std::string_view line, int type) {
        switch (type) {
        case 2: {
            // The header's order: the first field is the northing when it says so.
            const std::string first = Field(line, 20), second = Field(line, 36);
            return context_.Sound(northingFirst_
                                      ? StationFault(second, first, Field(line, 52), Field(line, 68))
                                      : StationFault(first, second, Field(line, 52), Field(line, 68)));
        }
        case 8:
            return context_.Sound(rawwords::NumberFieldsFault({{"coordinate", Field(line, 20)},
                                                               {"coordinate", Field(line, 36)},
                                                               {"height", Field(line, 52), false}}));
        case 3:
            return height_.Sound(context_, Field(line, 4));
        case 7:
            return stationLeftOut_ ||
                   context_.Sound(rawwords::NumberFieldsFault({{"backsight angle", Field(line, 52)}}));
        case 9:
            return stationLeftOut_ ||
                   context_.Sound(rawwords::ObservationFault(rawwords::Sighting::Shot, Field(line, 68),
                                                             Field(line, 52), Field(line, 36), {}));
        default:
            return true;
        }
    }

    static std::string Field(std::string_view line, std::size_t start, std::size_t length = 16) {
        return GetColumnField(line, start, length, true);
    }
    void Write(std::string_view label, std::string_view line, std::size_t start, std::size_t length = 16) {
        WriteJobLabel(out_, label, Field(line, start, length));
    }
    // Northing and easting in the order the header states; easting first when it
    // states none.
    void Coordinates(std::string_view line) {
        Write("37=", line, northingFirst_ ? 20 : 36);
        Write("38=", line, northingFirst_ ? 36 : 20);
        Write("39=", line, 52);
    }

    ConverterContext& context_;
    RawOutput& out_;
    int mode_;
    bool northingFirst_;
    std::set<std::string> stations_; // the points the set-ups occupy (02) or sight (07)
    PendingHeight height_;
    bool stationLeftOut_ = false;
};

// The points an SDR33 file's set-ups occupy (02) or sight as their backsight
// (07), read through the whole file; the input is left at its start.
std::set<std::string> Sdr33Stations(RawInput& input) {
    std::set<std::string> stations;
    input.Rewind();
    std::string line;
    while (ReadRawLine(input, line)) {
        const int type = RecordType(line);
        if (type == 2) stations.insert(GetColumnField(line, 4, 16, true));
        if (type == 7) stations.insert(GetColumnField(line, 20, 16, true));
    }
    stations.erase(std::string());
    input.Rewind();
    return stations;
}

template <typename Reader> void ReadRecords(ConverterContext& context, Reader& reader, std::string& line) {
    do reader.Handle(line);
    while (ReadRawLine(context.input, line));
}

// An SDR file opens with its "00NM" header record naming the instrument's layout
// ("SDR20", "SDR33"); a Trimble DC file opens with "00NM" too, without it.
bool LooksLikeSdr(std::string_view head) {
    return rawwords::FirstTextLine(head).starts_with("00NMSDR");
}

} // namespace

bool ConvertSdr(ConverterContext& context) {
    std::string line;
    do {
        if (!ReadRawLine(context.input, line)) return true; // no header: nothing to read
    } while (!line.starts_with("00"));
    if (line.find("SDR2") != std::string::npos) {
        Sdr2xReader reader(context);
        ReadRecords(context, reader, line);
        reader.End();
    } else {
        Sdr33Reader reader(context, line, Sdr33Stations(context.input));
        // Back to the header, which the look through the file passed.
        do ReadRawLine(context.input, line);
        while (!line.starts_with("00"));
        ReadRecords(context, reader, line);
    }
    return true;
}

RAWCONV_REGISTER(ConvertSdr);
RAWCONV_REGISTER_FILES(4, "SDR", "sdr", LooksLikeSdr);

} // namespace rawconv
