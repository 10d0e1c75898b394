// Rewriters of jobs written by other collectors and field programs:
//   2  StripDrawingTags       drawing tags out of code lines; slope distances from remarks
//   13 SplitNumericCodes      numeric codes spread out; string continuations; attributes
//                             repeated for uncoded points
//   23 SplitCodedPairs        one pair a line; codes held in labels 94 and 95
//   62 MoveCodesAfterPoints   a code recorded before its point moved after it
//   -4 CorrectSlopeDistances  one pair a line; slope distances corrected
#include <array>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

using namespace fieldtext;

// Added to every slope distance, metres, before the scale correction.
constexpr double kSlopeDistanceConstant = 0.0059;
// Scale correction: the corrected distance is x - x * kSlopeDistanceScale.
constexpr double kSlopeDistanceScale = 7.1e-6;

void WritePair(RawOutput& output, std::string_view label, std::string_view value) {
    output.Write(label);
    output.Put('=');
    WriteRawLine(output, value);
}

// Calls f(label, value) for every pair of every line of the input.
template <typename F> void ForEachPair(RawInput& input, F f) {
    std::string line;
    while (ReadRawLine(input, line)) {
        JobPairSplitter pairs(line);
        for (JobPair pair; pairs.Next(pair);) f(pair.label, pair.value);
    }
}

std::string Without(std::string text, std::string_view part) {
    ReplaceAll(text, part, "");
    return text;
}

// Code 13: "4=12345" -> "4=12 3 4 5": a blank before every character of the code
// after its first two.
std::string SpreadCode(const std::string& line) {
    if (line.size() <= 4) return line;
    std::string spread = line.substr(0, 4);
    for (std::size_t i = 4; i < line.size(); ++i) spread.append(1, ' ').append(1, line[i]);
    return spread;
}

} // namespace

bool StripDrawingTags(ConverterContext& context) {
    RawOutput& output = context.output;
    bool distanceAwaited = false;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        switch (JobLabelNumber(line)) {
        case 4:
            for (std::string_view tag : {" REC3P:", " REC2P:", " CIR1P:", " CIRCR:", " CIR3P:", " PARR:"})
                ReplaceAll(line, tag, "");
            WriteRawLine(output, line);
            break;
        case 9: {
            const std::string distance = Without(line, "9=");
            distanceAwaited = ParseLeadingNumber(distance) == 0;
            if (!distanceAwaited) WriteJobLabel(output, "9=", distance);
            break;
        }
        case 99: {
            ReplaceAll(line, "99=/", "99=");
            WriteRawLine(output, line);
            const std::string remark = Without(line, "99=");
            if (distanceAwaited && ParseLeadingNumber(remark) != 0) {
                WriteJobLabel(output, "9=", remark);
                distanceAwaited = false;
            }
            break;
        }
        default:
            WriteRawLine(output, line);
            break;
        }
    }
    return true;
}

bool SplitNumericCodes(ConverterContext& context) {
    RawOutput& output = context.output;
    struct Attribute {
        std::string line;
        bool repeat = false;
    };
    std::array<Attribute, 4> attributes; // labels 90 to 93
    bool skipRepeat = false;
    std::string continuation;
    bool continuationPending = false;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        const int label = JobLabelNumber(line);
        if (label >= 90 && label <= 93) {
            attributes[static_cast<std::size_t>(label - 90)] = {line, true};
            WriteRawLine(output, line);
        } else if (label == 5) {
            if (skipRepeat)
                skipRepeat = false;
            else
                for (const Attribute& attribute : attributes)
                    if (attribute.repeat) WriteRawLine(output, attribute.line);
            WriteRawLine(output, line);
        } else if (label == 4) {
            const std::string code = Without(line, "4=");
            if (line.size() < 3 || line[2] != '9') line = SpreadCode(line);
            if (StartsWith(code, "9") && !line.empty() && line.back() == '2') {
                continuation = code;
                continuationPending = true;
            } else if (continuationPending) {
                if (line.find(continuation) == std::string::npos)
                    line.insert(std::min<std::size_t>(2, line.size()), continuation + ",");
                continuationPending = false;
            }
            for (Attribute& attribute : attributes) attribute.repeat = false;
            skipRepeat = true;
            WriteRawLine(output, line);
        } else {
            WriteRawLine(output, line);
        }
    }
    return true;
}

bool SplitCodedPairs(ConverterContext& context) {
    RawOutput& output = context.output;
    std::string code, suffix;
    ForEachPair(context.input, [&](std::string_view label, std::string_view value) {
        switch (ParseLeadingInt(label)) {
        case 4:
            suffix = value == "2" ? " C" : "";
            break;
        case 94:
        case 95:
            code = value;
            break;
        case 2:
        case 5:
        case 50:
        case 62:
            if (!code.empty()) {
                WriteJobLabel(output, "4=", code + suffix);
                suffix.clear();
            }
            WritePair(output, label, value);
            break;
        default:
            WritePair(output, label, value);
            break;
        }
    });
    if (!code.empty()) WriteJobLabel(output, "4=", code + suffix);
    return true;
}

bool MoveCodesAfterPoints(ConverterContext& context) {
    RawOutput& output = context.output;
    auto readLine = [&](std::string& line) {
        if (!ReadRawLine(context.input, line)) return false;
        ReplaceAll(line, "96=", "99=");
        return true;
    };
    std::string line;
    while (readLine(line)) {
        if (!StartsWith(line, "95=")) {
            WriteRawLine(output, line);
            continue;
        }
        // The code, and the lines held back with it until the point line comes.
        std::string code = Without(line + "+", "95=");
        bool pointFound = false;
        while (readLine(line)) {
            if (StartsWith(line, "5=")) {
                pointFound = true;
                break;
            }
            if (!StartsWith(line, "94=")) code.append(1, '\n').append(line);
        }
        if (pointFound) WriteRawLine(output, line);
        WriteJobLabel(output, "4=", code); // with no point line, at the end
    }
    return true;
}

bool CorrectSlopeDistances(ConverterContext& context) {
    RawOutput& output = context.output;
    ForEachPair(context.input, [&](std::string_view label, std::string_view value) {
        if (ParseLeadingInt(label) != 9) {
            WritePair(output, label, value);
            return;
        }
        // A distance not wholly a number is no distance to correct: it stays as
        // it stands, named, never read in part or as 0.
        if (const std::string fault = rawwords::NumberFieldsFault({{"slope distance", value}});
            !fault.empty()) {
            context.Note(fault + "; it is written as it stands, not corrected");
            WritePair(output, label, value);
            return;
        }
        const double x = ParseLeadingNumber(value) + kSlopeDistanceConstant;
        WritePair(output, label, FormatC("%.4lf", x - x * kSlopeDistanceScale));
    });
    return true;
}

RAWCONV_REGISTER(StripDrawingTags);
RAWCONV_REGISTER(SplitNumericCodes);
RAWCONV_REGISTER(SplitCodedPairs);
RAWCONV_REGISTER(MoveCodesAfterPoints);
RAWCONV_REGISTER(CorrectSlopeDistances);

} // namespace rawconv
