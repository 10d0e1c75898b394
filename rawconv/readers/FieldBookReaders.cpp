// Field-book files of collectors and field software:
//   9  ConvertHusky            fixed columns; START, REM and END lines
//   6  ConvertEclipse          fixed-width numeric records, codes held for the next shot
//   15 ConvertPocketSurveyor   numbered records of blank-separated words
//   14 ConvertPointPairs       two points of 10-character fields a line, "080" codes
//   51 ConvertFieldBookReport  printed report blocks of coordinated points
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

std::string Trimmed(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length, true);
}
std::string Untrimmed(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length);
}

// ---- code 9 ----

// Millimetres as metres: "1500" -> "1.500".
std::string Metres(std::string_view line, std::size_t start, std::size_t length) {
    return PointFromEnd(Trimmed(line, start, length), 3);
}

void ConvertHuskyLine(RawOutput& out, const std::string& line) {
    if (StartsWith(line, "START")) {
        WriteJobLabel(out, "2=", Trimmed(line, 14, 6));
        WriteJobLabel(out, "3=", Metres(line, 20, 4));
        WriteJobLabel(out, "62=", Trimmed(line, 24, 6));
        WriteJobLabel(out, "6=", Metres(line, 30, 4));
        WriteJobLabel(out, "21=", Trimmed(line, 34, 8));
        return;
    }
    if (StartsWith(line, "REM")) {
        WriteRawLine(out, "99=" + line.substr(3)); // only the leading REM is the mark
        return;
    }
    const std::string first = Trimmed(line, 0, 6);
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
    HeldValue code;
    std::array<HeldValue, 3> attributes; // labels 91, 92, 93
    HeldValue remark;
};

void ConvertEclipseLine(RawOutput& out, std::string_view line, EclipseHeld& held) {
    if (line.size() < 7 || Untrimmed(line, 1, 4) == "0000" || Untrimmed(line, 5, 2) == "F1") return;
    auto at = [&](std::size_t start, std::size_t length, std::size_t k) {
        return PointAt(Untrimmed(line, start, length), k);
    };
    switch (ParseLeadingInt(Untrimmed(line, 5, 2))) {
    case 1:
        WriteJobLabel(out, "5=", StripLeading(Untrimmed(line, 7, 4), "0"));
        WriteJobLabel(out, "6=", at(32, 5, 2));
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
        WriteJobLabel(out, "62=", StripTrailing(Untrimmed(line, 7, 8), " "));
        WriteJobLabel(out, "6=", at(39, 5, 2));
        WriteJobLabel(out, "7=", at(23, 8, 3));
        WriteJobLabel(out, "8=", at(31, 8, 3));
        WriteJobLabel(out, "9=", at(16, 8, 4));
        break;
    case 31:
        WriteJobLabel(out, "2=", StripTrailing(Untrimmed(line, 7, 8), " "));
        WriteJobLabel(out, "3=", at(17, 5, 1));
        break;
    case 51:
        held.code.Hold(Untrimmed(line, 7, 3) + " " + Untrimmed(line, 10, 4));
        for (std::size_t i = 0; i < held.attributes.size(); ++i) {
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

void ConvertPocketSurveyorLine(RawOutput& out, std::string_view line, HeldValue& targetHeight) {
    if (line.size() < 7) return;
    switch (ParseLeadingInt(Untrimmed(line, 6, 3))) {
    case 1:
        WriteJobLabel(out, "50=", Word(line, 3));
        break;
    case 45:
        WriteJobLabel(out, "99=", Word(line, 3));
        break;
    case 61:
        WriteJobLabel(out, "2=", Word(line, 3));
        WriteJobLabel(out, "4=", Word(line, 7));
        WriteJobLabel(out, "37=", Word(line, 5));
        WriteJobLabel(out, "38=", Word(line, 4));
        WriteJobLabel(out, "39=", Word(line, 6));
        break;
    case 102:
        WriteJobLabel(out, "2=", Word(line, 3));
        WriteJobLabel(out, "3=", Word(line, 4));
        targetHeight.Hold(Word(line, 5));
        WriteJobLabel(out, "62=", Word(line, 6));
        WriteJobLabel(out, "21=", Word(line, 7));
        break;
    case 105:
        targetHeight.Hold(Word(line, 3));
        break;
    case 111: {
        const bool backsight = Word(line, 3) == "RO01";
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

void ConvertPointPairLine(RawOutput& out, std::string line, std::string& code, int& counter) {
    if (StartsWith(line, "080")) {
        ReplaceAll(line, "080", "");
        const std::size_t blank = line.find(' ');
        code = blank == std::string::npos ? std::string() : line.substr(0, blank);
        return;
    }
    for (std::size_t point = 0; point < 2; ++point) {
        std::array<std::string, 3> xyz;
        for (std::size_t i = 0; i < 3; ++i)
            xyz[i] = Trimmed(line, (point * 3 + i) * kPairFieldWidth, kPairFieldWidth);
        if (xyz[0] == "0.0" && xyz[1] == "0.0" && xyz[2] == "0.0") continue;
        WriteJobLabel(out, "5=", std::to_string(++counter));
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
static_assert(kReportHeading.size() == 63 && kReportBlockEnd.size() == 80);
constexpr std::size_t kReportPointLine = 136; // shorter lines in a block are not points
constexpr std::array<std::string_view, 15> kAttributeFeatures{"TREE", "IC", "FH",      "CATV", "MH",
                                                              "FP",   "TL", "BOLLARD", "POST", "WAT",
                                                              "SC",   "SV", "POSTR",   "MHR",  "ICR"};

std::string ReportCode(std::string_view line) {
    std::string code = Trimmed(line, 7, 11);
    if (const std::string suffix = Untrimmed(line, 20, 3); suffix != "  0") code += StripLeading(suffix, " ");
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    if (std::find(kAttributeFeatures.begin(), kAttributeFeatures.end(), code) != kAttributeFeatures.end()) {
        for (const std::string& attribute : {Trimmed(line, 61, 4), Trimmed(line, 66, 4)})
            if (!attribute.empty()) code += " " + attribute;
    }
    return code;
}

void WriteReportPoint(RawOutput& out, std::string_view line) {
    WriteJobLabel(out, "5=", Trimmed(line, 0, 6));
    WriteJobLabel(out, "4=", ReportCode(line));
    WriteJobLabel(out, "38=", Trimmed(line, 105, 11));
    WriteJobLabel(out, "37=", Trimmed(line, 117, 11));
    WriteJobLabel(out, "39=", Trimmed(line, 127, 9));
    if (const std::string remark = Trimmed(line, 61, 25); !remark.empty()) WriteJobLabel(out, "99=", remark);
}

} // namespace

bool ConvertHusky(ConverterContext& context) {
    std::string line;
    while (ReadRawLine(context.input, line) && !StartsWith(line, "END"))
        ConvertHuskyLine(context.output, line);
    return true;
}

bool ConvertEclipse(ConverterContext& context) {
    EclipseHeld held;
    std::string line;
    while (ReadRawLine(context.input, line)) ConvertEclipseLine(context.output, line, held);
    return true;
}

bool ConvertPocketSurveyor(ConverterContext& context) {
    HeldValue targetHeight;
    std::string line;
    while (ReadRawLine(context.input, line)) ConvertPocketSurveyorLine(context.output, line, targetHeight);
    return true;
}

bool ConvertPointPairs(ConverterContext& context) {
    std::string line;
    bool found = false;
    while (!found && ReadRawLine(context.input, line)) found = StartsWith(line, "0");
    std::string code;
    int counter = 0;
    for (bool more = found; more && line != "999"; more = ReadRawLine(context.input, line))
        ConvertPointPairLine(context.output, line, code, counter);
    return true;
}

bool ConvertFieldBookReport(ConverterContext& context) {
    RawInput& input = context.input;
    std::string line;
    if (!ReadRawLine(input, line)) return true;
    for (;;) {
        bool heading = false;
        while (!heading && ReadRawLine(input, line)) heading = line == kReportHeading;
        if (!heading) return true;
        bool more;
        while ((more = ReadRawLine(input, line)) && !StartsWith(line, kReportBlockEnd))
            if (line.size() >= kReportPointLine) WriteReportPoint(context.output, line);
        if (!more || !ReadRawLine(input, line)) return true; // the line after a block is dropped
    }
}

RAWCONV_REGISTER(ConvertHusky);
RAWCONV_REGISTER(ConvertEclipse);
RAWCONV_REGISTER(ConvertPocketSurveyor);
RAWCONV_REGISTER(ConvertPointPairs);
RAWCONV_REGISTER(ConvertFieldBookReport);

} // namespace rawconv
