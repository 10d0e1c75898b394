// Code 1: Nikon AP700 raw files: ST stations, SS side shots, SO stake-out shots,
// F1 and CP backsight observations, coordinate records and CO comments that
// carry "/" attribute codes.
//
// Coordinate records ("type,pt,(pt id),N,E,Z,code" in the published layout) are
// points, not occupations: a known point (M*, UP, RE) that the file's set-ups
// occupy or sight as control is written as station information (label 102),
// any other coordinate record as a coordinated point (label 5), each with its
// code. A set-up record (label 2) would start a set-up of its own, under which
// the shots after it would fall, and a file of coordinate records alone would
// give no point.
//
// A "CO,Coord Order:" comment states the order of the coordinate fields of the M*
// records ("NEZ": northing first); without one, field 4 is taken as the easting.
// A "CO,Angle Units:" comment naming gons says the angles are in gons: they are
// written to the job as degrees, minutes and seconds, as the file's others are.
//
// A record is written whole or left out, named: a number split at a decimal
// comma, a value that is not wholly a number, or one a record needs missing
// leaves it out; a station left out takes its observations with it.
#include <cctype>
#include <set>
#include <string>

#include "rawconv/RawConverter.h"
#include "rawconv/RawHelpers.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"
#include "rawwords/NikonRecord.h"

namespace rawconv {

namespace {

using namespace fieldtext;

std::string Field(std::string_view line, int n) {
    return GetDelimitedField(line, ",", n);
}

// The fields of the easting and the northing of M* records.
struct CoordinateOrder {
    int east = 4, north = 5;
};

// Whether a line is a coordinate record: M* (manually input, measured), UP
// (uploaded), RE (resection point), CC (calculated).
bool IsCoordinateRecord(std::string_view line) {
    return StartsWith(line, "M") || StartsWith(line, "UP") || StartsWith(line, "RE") ||
           StartsWith(line, "CC");
}

// The code of a coordinate record: its last field in the published layout,
// else the field after the point ("MP,P1,CODE,100,200,10").
std::string CoordinateCode(std::string_view line) {
    const std::string last = Field(line, 7);
    return last.empty() ? Field(line, 3) : last;
}

// Whether a "CO,Coord Order: XYZ" comment puts the northing first; unchanged by any
// other line.
void ReadCoordinateOrder(std::string_view line, CoordinateOrder& order) {
    constexpr std::string_view kOrder = "CO,Coord Order:";
    if (!StartsWith(line, kOrder)) return;
    const std::string text = StripLeading(line.substr(kOrder.size()), " ");
    const std::size_t n = text.find('N'), e = text.find('E');
    if (n == std::string::npos || e == std::string::npos) return;
    const bool northingFirst = n < e;
    order = {northingFirst ? 5 : 4, northingFirst ? 4 : 5};
}

// Whether a "CO,Angle Units:" comment says gons; unchanged by any other line.
void ReadAngleUnits(std::string_view line, bool& gons) {
    constexpr std::string_view kUnits = "CO,Angle Units:";
    if (!StartsWith(line, kUnits)) return;
    std::string units(line.substr(kUnits.size()));
    for (char& c : units) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    gons = units.find("GONS") != std::string::npos;
}

// The label a comment writes, and its value.
std::pair<const char*, std::string> CommentLabel(std::string_view line) {
    const std::string key = GetDelimitedField(line, ",=", 2);
    const std::string value = GetDelimitedField(line, "=", 2);
    if (key == "/$gir" || key == "/mos7" || key == "/mos9") return {"91=", value};
    if (key == "/$spr") return {"92=", value};
    if (key == "/$hei") return {"93=", value};
    if (StartsWith(key, "/")) return {"99=", GetDelimitedField(line, "/", 2)};
    return {"99=", value};
}

// Why a record cannot be written whole, "" when it can. The records' field
// counts vary in real files (a coordinate record holds a point id and a code
// after its numbers in the published layout, "MP,S1,,5000.000,2000.000,
// 100.000,STN"; a station may end in an empty field), so a number split at a
// decimal comma is told from the fields themselves (fields first to last): a
// whole number followed by digits alone, taken as split where a time or a code
// follows the numbers only when a number stands there.
std::string RecordFault(std::string_view line, const CoordinateOrder& order) {
    auto field = [&](int n) { return Field(line, n); };
    auto split = [&](int first, int last, bool textAfter) {
        return rawwords::SplitNumberFault(field, first, last, textAfter);
    };
    if (StartsWith(line, "ST"))
        return FirstFault({split(6, 8, false),
                           rawwords::NumberFieldsFault({{"instrument height", field(6)},
                                                        {"backsight angle", field(8), !field(4).empty()}})});
    if (StartsWith(line, "SS"))
        return FirstFault({split(3, 6, true), rawwords::ObservationFault(rawwords::Sighting::Shot, field(5),
                                                                         field(6), field(4), field(3))});
    if (IsCoordinateRecord(line))
        return FirstFault({split(4, 6, true), rawwords::NumberFieldsFault({{"easting", field(order.east)},
                                                                           {"northing", field(order.north)},
                                                                           {"height", field(6), false}})});
    if (StartsWith(line, "CP") || StartsWith(line, "SO"))
        return FirstFault({split(4, 7, true),
                           rawwords::ObservationFault(StartsWith(line, "CP") ? rawwords::Sighting::Control
                                                                             : rawwords::Sighting::Shot,
                                                      field(6), field(7), field(5), field(4))});
    if (StartsWith(line, "F1"))
        return FirstFault(
            {split(3, 6, true), rawwords::ObservationFault(rawwords::Sighting::Control, field(5), field(6),
                                                           field(4), field(3))});
    return {};
}

// What the reader keeps from line to line.
struct NikonState {
    CoordinateOrder order;
    StationRecords stations;
    // The attributes a comment gives belong to the record before them: they go
    // with it when it was left out.
    bool recordLeftOut = false;
    bool gons = false;              // the file's angles are in gons
    std::set<std::string> occupied; // the points the set-ups occupy or sight as control

    // An angle field as the job takes it: degrees, minutes and seconds.
    std::string Angle(std::string_view line, int n) const {
        const std::string angle = Field(line, n);
        return gons && !angle.empty() ? GonToDms(angle) : angle;
    }
};

// Whether a record is written: `sound` as its check says, and noted for the
// attribute comments after it.
bool Written(NikonState& state, bool sound) {
    state.recordLeftOut = !sound;
    return sound;
}

void ConvertNikonLine(const ConverterContext& context, std::string_view line, NikonState& state) {
    RawOutput& out = context.output;
    CoordinateOrder& order = state.order;
    StationRecords& stations = state.stations;
    // The first label of a record follows an empty line.
    if (StartsWith(line, "ST")) {
        if (!Written(state, stations.Station(RecordFault(line, order)))) return;
        WriteJobLabel(out, "\n2=", Field(line, 2));
        WriteJobLabel(out, "3=", Field(line, 6));
        if (const std::string backsight = Field(line, 4); !backsight.empty()) {
            WriteJobLabel(out, "62=", backsight);
            WriteJobLabel(out, "21=", state.Angle(line, 8));
        }
    } else if (StartsWith(line, "SS")) {
        if (!Written(state, stations.Observation(RecordFault(line, order)))) return;
        WriteJobLabel(out, "\n5=", Field(line, 2));
        WriteJobLabel(out, "4=", Field(line, 8));
        WriteJobLabel(out, "6=", Field(line, 3));
        WriteJobLabel(out, "7=", state.Angle(line, 5));
        WriteJobLabel(out, "8=", state.Angle(line, 6));
        WriteJobLabel(out, "9=", Field(line, 4));
    } else if (StartsWith(line, "SO")) {
        if (!Written(state, stations.Observation(RecordFault(line, order)))) return;
        WriteJobLabel(out, "\n5=", Field(line, 2));
        if (const std::string code = Field(line, 9); !code.empty()) WriteJobLabel(out, "4=", code);
        WriteJobLabel(out, "6=", Field(line, 4));
        WriteJobLabel(out, "7=", state.Angle(line, 6));
        WriteJobLabel(out, "8=", state.Angle(line, 7));
        WriteJobLabel(out, "9=", Field(line, 5));
    } else if (IsCoordinateRecord(line)) {
        if (!Written(state, context.Sound(RecordFault(line, order)))) return;
        const bool station = !StartsWith(line, "CC") && state.occupied.count(Field(line, 2));
        WriteJobLabel(out, station ? "\n102=" : "\n5=", Field(line, 2));
        if (const std::string code = CoordinateCode(line); !code.empty()) WriteJobLabel(out, "4=", code);
        WriteJobLabel(out, "38=", Field(line, order.east));
        WriteJobLabel(out, "37=", Field(line, order.north));
        WriteJobLabel(out, "39=", Field(line, 6));
    } else if (StartsWith(line, "F1")) {
        if (!Written(state, stations.Observation(RecordFault(line, order)))) return;
        WriteJobLabel(out, "\n62=", Field(line, 2));
        WriteJobLabel(out, "6=", Field(line, 3));
        WriteJobLabel(out, "7=", state.Angle(line, 5));
        WriteJobLabel(out, "8=", state.Angle(line, 6));
        WriteJobLabel(out, "9=", Field(line, 4));
    } else if (StartsWith(line, "CP")) {
        if (!Written(state, stations.Observation(RecordFault(line, order)))) return;
        WriteJobLabel(out, "\n62=", Field(line, 2));
        WriteJobLabel(out, "6=", Field(line, 4));
        WriteJobLabel(out, "7=", state.Angle(line, 6));
        WriteJobLabel(out, "8=", state.Angle(line, 7));
        WriteJobLabel(out, "9=", Field(line, 5));
    } else if (StartsWith(line, "CO")) {
        ReadCoordinateOrder(line, order);
        ReadAngleUnits(line, state.gons);
        const auto [label, value] = CommentLabel(line);
        const bool attribute = std::string_view(label) != "99=";
        if (!(attribute && state.recordLeftOut)) WriteJobLabel(out, label, value);
    }
}

// An observation record with an empty field after its point id, its time one
// field further on, is read by its fields: the empty field goes from the line.
// False, named, for one whose fields cannot tell it (rawwords/NikonRecord.h).
bool ReadByItsFields(const ConverterContext& context, std::string& line) {
    if (!StartsWith(line, "SS") && !StartsWith(line, "F1")) return true;
    switch (rawwords::NikonObservationFields([&](int n) { return Field(line, n + 1); })) {
    case rawwords::NikonObservationLayout::OneMoreAfterId: {
        const std::size_t afterId = line.find(',', line.find(',') + 1);
        line.erase(afterId, 1);
        return true;
    }
    case rawwords::NikonObservationLayout::Doubtful:
        context.Note(rawwords::kNikonDoubtfulRecord);
        return false;
    default:
        return true;
    }
}

} // namespace

bool ConvertNikonAp700(ConverterContext& context) {
    NikonState state{{}, StationRecords(context), false, false, {}};
    std::string line;
    // The points the set-ups occupy or sight as control: ST stations and
    // backsights, F1 and CP targets.
    while (ReadRawLine(context.input, line)) {
        if (StartsWith(line, "ST")) state.occupied.insert(Field(line, 4));
        if (StartsWith(line, "ST") || StartsWith(line, "F1") || StartsWith(line, "CP"))
            state.occupied.insert(Field(line, 2));
    }
    state.occupied.erase(std::string());
    context.input.Rewind();
    while (ReadRawLine(context.input, line)) {
        if (!ReadByItsFields(context, line)) {
            state.recordLeftOut = true;
            continue;
        }
        ConvertNikonLine(context, line, state);
    }
    return true;
}

RAWCONV_REGISTER(ConvertNikonAp700);

} // namespace rawconv
