// Code 1: Nikon AP700 raw files: ST stations, SS side shots, M* coordinated points,
// CP backsights and CO comments that carry "/" attribute codes.
//
// A "CO,Coord Order:" comment states the order of the coordinate fields of the M*
// records ("NEZ": northing first); without one, field 4 is taken as the easting.
#include <string>

#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

std::string Field(std::string_view line, int n) {
    return GetDelimitedField(line, ",", n);
}

// Whether a "CO,Coord Order: XYZ" comment puts the northing first; unchanged by any
// other line.
void ReadCoordinateOrder(std::string_view line, bool& northingFirst) {
    constexpr std::string_view kOrder = "CO,Coord Order:";
    if (!StartsWith(line, kOrder)) return;
    const std::string order = StripLeading(line.substr(kOrder.size()), " ");
    const std::size_t n = order.find('N'), e = order.find('E');
    if (n != std::string::npos && e != std::string::npos) northingFirst = n < e;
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

void ConvertNikonLine(RawOutput& out, std::string_view line, bool& northingFirst) {
    // The first label of a record follows an empty line.
    if (StartsWith(line, "ST")) {
        WriteJobLabel(out, "\n2=", Field(line, 2));
        WriteJobLabel(out, "3=", Field(line, 6));
        if (const std::string backsight = Field(line, 4); !backsight.empty()) {
            WriteJobLabel(out, "62=", backsight);
            WriteJobLabel(out, "21=", Field(line, 8));
        }
    } else if (StartsWith(line, "SS")) {
        WriteJobLabel(out, "\n5=", Field(line, 2));
        WriteJobLabel(out, "4=", Field(line, 8));
        WriteJobLabel(out, "6=", Field(line, 3));
        WriteJobLabel(out, "7=", Field(line, 5));
        WriteJobLabel(out, "8=", Field(line, 6));
        WriteJobLabel(out, "9=", Field(line, 4));
    } else if (StartsWith(line, "M")) {
        WriteJobLabel(out, "\n2=", Field(line, 2));
        WriteJobLabel(out, "38=", Field(line, northingFirst ? 5 : 4));
        WriteJobLabel(out, "37=", Field(line, northingFirst ? 4 : 5));
        WriteJobLabel(out, "39=", Field(line, 6));
    } else if (StartsWith(line, "CP")) {
        WriteJobLabel(out, "\n62=", Field(line, 2));
        WriteJobLabel(out, "6=", Field(line, 4));
        WriteJobLabel(out, "7=", Field(line, 6));
        WriteJobLabel(out, "8=", Field(line, 7));
        WriteJobLabel(out, "9=", Field(line, 5));
    } else if (StartsWith(line, "CO")) {
        ReadCoordinateOrder(line, northingFirst);
        const auto [label, value] = CommentLabel(line);
        WriteJobLabel(out, label, value);
    }
}

} // namespace

bool ConvertNikonAp700(ConverterContext& context) {
    bool northingFirst = false;
    std::string line;
    while (ReadRawLine(context.input, line)) ConvertNikonLine(context.output, line, northingFirst);
    return true;
}

RAWCONV_REGISTER(ConvertNikonAp700);

} // namespace rawconv
