// Three simple line readers: NSS tab records (code 3), 200/201 comma records (code 42)
// and a comma list of coordinated points (code -6). Field text is copied into the job
// as it stands; a missing field writes its label with an empty value. A station
// or observation record of codes 3 and 42 is written whole or left out, named
// (a value not wholly a number, one it needs missing, a number split at a
// decimal comma); a station left out takes its observations with it.
#include <array>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"

namespace rawconv {

namespace {

// Fields 1..N of a line, cut at one delimiter without trimming.
template <std::size_t N> struct Fields {
    Fields(std::string_view line, std::string_view delimiter) {
        for (std::size_t i = 0; i < N; ++i)
            field[i] = GetDelimitedField(line, delimiter, static_cast<int>(i + 1));
    }
    const std::string& operator()(int n) const { return field[static_cast<std::size_t>(n - 1)]; }
    std::array<std::string, N> field;
};

void Pair(RawOutput& output, std::string_view prefix, std::string_view value) {
    WriteJobLabel(output, prefix, value);
}

// The text after the first "=", or the whole text when it has none ("HT=1.500").
std::string_view AfterEquals(std::string_view text) {
    const std::size_t equals = text.find('=');
    return equals == std::string_view::npos ? text : text.substr(equals + 1);
}

using rawwords::Sighting;

// Why an NSS observation cannot be written whole, "" when it can.
std::string NssObservationFault(const Fields<10>& f) {
    const std::string& type = f(1);
    if (type == "STN RO1" || type == "STN RO2")
        return rawwords::ObservationFault(Sighting::Control, f(8), f(9), f(10), AfterEquals(f(3)));
    if (type == "FSTN") return rawwords::ObservationFault(Sighting::Control, f(8), f(9), f(10), f(7));
    if (type == "INT") return rawwords::ObservationFault(Sighting::Control, f(8), f(9), {}, f(7));
    return rawwords::ObservationFault(Sighting::Shot, f(8), f(9), f(10), f(7));
}

void WriteNssRecord(RawOutput& out, const Fields<10>& f, StationRecords& stations) {
    const std::string& type = f(1);
    if (type == "STATION") {
        if (!stations.Station(rawwords::NumberFieldsFault({{"easting", f(5)},
                                                           {"northing", f(6)},
                                                           {"height", f(7), false},
                                                           {"instrument height", f(8), false}})))
            return;
        Pair(out, "2=", f(2));
        Pair(out, "3=", f(8));
        Pair(out, "4=", "STN");
        Pair(out, "38=", f(5));
        Pair(out, "37=", f(6));
        Pair(out, "39=", f(7));
        return;
    }
    if (f(3) == "*DEL" && type != "STN RO1" && type != "STN RO2" && type != "FSTN")
        return; // a deleted observation
    if (!stations.Observation(NssObservationFault(f))) return;
    if (type == "STN RO1" || type == "STN RO2" || type == "FSTN") {
        const bool backsight = type == "FSTN";
        Pair(out, "62=", backsight ? f(3) : f(2));
        Pair(out, "4=", "STN");
        Pair(out, "6=", backsight ? std::string_view(f(7)) : AfterEquals(f(3)));
        Pair(out, "7=", f(8));
        Pair(out, "8=", f(9));
        Pair(out, "9=", f(10));
        return;
    }
    const bool intersection = type == "INT";
    Pair(out, "5=", intersection ? f(3) : f(4));
    Pair(out, "4=", f(1) + f(2) + ",TXT " + f(3));
    Pair(out, "6=", f(7));
    Pair(out, "7=", f(8));
    Pair(out, "8=", f(9));
    if (!intersection) Pair(out, "9=", f(10));
    if (f(6) != "0") Pair(out, "73=", f(6));
    if (f(5) != "0") Pair(out, "91=", f(5));
}

// Field 5 or 6 of a 201 record, DDDMMSS, as DDD.MMSS: a point before the last four.
std::string PackedAngle(const std::string& text) {
    return fieldtext::PointFromEnd(text, 4);
}

// The instrument height of a 200 record: field 6 without its "7=".
std::string InstrumentHeight(const std::string& field) {
    std::string height = field;
    ReplaceAll(height, "7=", "");
    return height;
}

// Why a 200 (set-up) record cannot be written whole, "" when it can. Its
// fields vary in number: a split number shows in its numbers.
std::string SetupFault(const Fields<11>& f) {
    auto field = [&](int n) { return n == 6 ? InstrumentHeight(f(6)) : n <= 11 ? f(n) : std::string(); };
    return FirstFault({rawwords::SplitNumberFault(field, 5, 6),
                       rawwords::NumberFieldsFault({{"backsight angle", f(5), !f(3).empty()},
                                                    {"instrument height", field(6), false}})});
}

// Why a 201 (observation) record cannot be written whole, "" when it can.
std::string ObservationRecordFault(std::string_view line, const Fields<11>& f) {
    return FirstFault({FieldCountFault(line, 11),
                       DigitsFault({{"horizontal angle", f(5)}, {"vertical angle", f(6)}}),
                       rawwords::NumberFieldsFault({{"slope distance", f(7)}})});
}

void WriteStationPointRecord(RawOutput& out, std::string_view line, const Fields<11>& f,
                             std::string& carriedCode, StationRecords& stations) {
    switch (ParseLeadingInt(f(1))) {
    case 200: {
        if (!stations.Station(SetupFault(f))) break;
        const std::string height = InstrumentHeight(f(6));
        Pair(out, "2=", f(2));
        Pair(out, "3=", height);
        Pair(out, "62=", f(3));
        Pair(out, "21=", f(5));
        break;
    }
    case 201: {
        // The code carries on from a record left out, as its field says it.
        if (!f(4).empty()) carriedCode = f(4);
        if (!stations.Observation(ObservationRecordFault(line, f))) break;
        std::string point = f(11);
        ReplaceAll(point, "10=", "");
        point.erase(0, point.find_first_not_of('0'));
        std::string string = f(3);
        const std::size_t length = string.size();
        ReplaceAll(string, "+", "");
        if (string.size() != length) string += " ST";
        Pair(out, "5=", point);
        Pair(out, "4=", carriedCode + string);
        Pair(out, "7=", PackedAngle(f(5)));
        Pair(out, "8=", PackedAngle(f(6)));
        Pair(out, "9=", f(7));
        break;
    }
    default:
        break;
    }
}

// A feature text split into its code and its trailing number ("KERB10" -> KERB, 10).
std::pair<std::string, std::string> SplitFeature(const std::string& feature) {
    const std::size_t digits = feature.find_last_not_of("0123456789") + 1; // npos + 1 == 0
    return {feature.substr(0, digits), feature.substr(digits)};
}

} // namespace

bool ConvertNss(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true;
    Pair(context.output, "50=", GetDelimitedField(line, "\t", 2));
    Pair(context.output, "53=", GetDelimitedField(line, "\t", 1));
    StationRecords stations(context);
    while (ReadRawLine(context.input, line)) WriteNssRecord(context.output, Fields<10>(line, "\t"), stations);
    return true;
}

bool ConvertStationPointRecords(ConverterContext& context) {
    std::string carriedCode;
    std::string line;
    if (!ReadRawLine(context.input, line)) return true;
    StationRecords stations(context);
    do {
        WriteStationPointRecord(context.output, line, Fields<11>(line, ","), carriedCode, stations);
    } while (ReadRawLine(context.input, line) && line != "999");
    return true;
}

bool ConvertCommaCoordinateList(ConverterContext& context) {
    std::string previousCode, previousNumber;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        const Fields<5> f(line, ",");
        // A point is written whole or left out named (a decimal comma makes
        // one more field); its feature then waits for the next point.
        if (!context.Sound(
                FirstFault({FieldCountFault(line, 5),
                            rawwords::NumberFieldsFault(
                                {{"easting", f(2)}, {"northing", f(3)}, {"height", f(4), false}})})))
            continue;
        auto [code, number] = SplitFeature(f(5));
        if (code != previousCode || number != previousNumber) {
            if (!code.empty()) Pair(context.output, "95=", code);
            if (!number.empty()) Pair(context.output, "94=", number);
            previousCode = std::move(code);
            previousNumber = std::move(number);
        }
        Pair(context.output, "5=", f(1));
        Pair(context.output, "37=", f(3));
        Pair(context.output, "38=", f(2));
        Pair(context.output, "39=", f(4));
    }
    return true;
}

RAWCONV_REGISTER(ConvertNss);
RAWCONV_REGISTER(ConvertStationPointRecords);
RAWCONV_REGISTER(ConvertCommaCoordinateList);
RAWCONV_REGISTER_FILES(3, "NSS", "nss");

} // namespace rawconv
