// Job normaliser and folds.
#include "JobNormaliser.h"

#include <algorithm>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawHelpers.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

enum NormaliseMode { kAsTheyStand = 0, kGonAngles = 1, kDegreeAngles = 2, kCoordinatesOnly = 3 };

bool IsAngleLabel(int n) {
    return n == 7 || n == 8 || n == 17 || n == 18 || n == 21;
}

bool IsKeptInEveryMode(int n) {
    return n == 2 || n == 4 || n == 5 || n == 37 || n == 38 || n == 39 || n == 62 || (n >= 90 && n <= 99);
}

bool StartsRecord(int n) {
    return n == 2 || n == 5 || n == 62;
}

// The value as written: character 31 becomes a blank, white space at the end goes.
// Values are short and many, so this is one pass without a copy when nothing changes.
std::string_view CleanValue(std::string_view raw, std::string& scratch) {
    bool hasUnitSeparator = false;
    for (const char c : raw) hasUnitSeparator |= c == '\x1f';
    std::size_t end = raw.size();
    while (end > 0 && (raw[end - 1] == '\x1f' || IsCSpace(raw[end - 1]))) --end;
    if (!hasUnitSeparator) return raw.substr(0, end);
    scratch.assign(raw.substr(0, end));
    std::replace(scratch.begin(), scratch.end(), '\x1f', ' ');
    return scratch;
}

// Whether the mode keeps a pair; angles it converts are put in converted. An
// angle not wholly a number is no angle to convert: it stays as it stands,
// named, never read in part or as 0.
bool KeepPair(const ConverterContext& context, const JobPair& pair, std::string_view& value,
              std::string& converted) {
    const int mode = context.mode;
    if (mode == kAsTheyStand) return true;
    const int labelNumber = ParseLeadingInt(pair.label);
    if (IsKeptInEveryMode(labelNumber)) return true;
    if (mode == kCoordinatesOnly) return false;
    if (IsAngleLabel(labelNumber) && (mode == kGonAngles || mode == kDegreeAngles)) {
        if (const std::string fault = rawwords::FieldNumberFault(value); !fault.empty()) {
            context.Note("the angle " + std::string(pair.label) + "=" + std::string(value) + " " + fault +
                         "; it is written as it stands, not converted");
            return true;
        }
        converted = mode == kGonAngles ? GonToDms(value) : DegreesToDms(value);
        value = converted;
    }
    return true;
}

// The text of a remark line as the code line carries it.
std::string RemarkText(std::string line) {
    for (std::string_view mark : {"99=/", "99=", "0=/", "0="}) ReplaceAll(line, mark, ",REM ");
    ReplaceAll(line, "=", ":");
    return line;
}

bool IsDrawingRemark(std::string_view line) {
    return line.find("$gir") != std::string_view::npos || line.find("$spr") != std::string_view::npos ||
           line.find("$hei") != std::string_view::npos;
}

// The pair as a line: the label as it stood, "=" and the value. A line holds no
// line feed, so the pair is one line. A value as it stood still follows its
// label and "=" in the line read, and the three go out in one write.
void WritePair(RawOutput& output, const JobPair& pair, std::string_view value) {
    if (!pair.label.empty() && value.data() == pair.value.data()) {
        output.Write(
            {pair.label.data(), static_cast<std::size_t>(value.data() + value.size() - pair.label.data())});
    } else {
        output.Write(pair.label);
        output.Put('=');
        output.Write(value);
    }
    output.Write("\r\n");
}

// State of FoldJobCodes: the code, attributes and remarks of the record being read.
struct CodeFold {
    std::string code;
    std::string attributes;
    std::string remarks;
    bool codeWritten = true;

    void Flush(RawOutput& output) {
        if ((!code.empty() && !codeWritten) || !attributes.empty() || !remarks.empty())
            WriteJobLabel(output, "4=", code + attributes + remarks);
        attributes.clear();
        remarks.clear();
        codeWritten = true;
    }
};

} // namespace

bool NormaliseJob(ConverterContext& context) {
    RawOutput& output = context.output;
    std::string line, scratch, converted;
    while (ReadRawLine(context.input, line)) {
        JobPairSplitter pairs(line);
        for (JobPair pair; pairs.Next(pair);) {
            std::string_view value = CleanValue(pair.value, scratch);
            if (value.empty() || !KeepPair(context, pair, value, converted)) continue;
            WritePair(output, pair, value);
        }
    }
    return true;
}

bool FoldJobCodes(ConverterContext& context) {
    CodeFold fold;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        const int n = JobLabelNumber(line);
        if (StartsRecord(n)) {
            fold.Flush(context.output);
            WriteRawLine(context.output, line);
        } else if (n == 4) {
            ReplaceAll(line, "4=", "");
            fold.code = line == "99" ? fold.code + " E" : line;
            fold.codeWritten = false;
        } else if (n >= 90 && n <= 98) {
            const std::string label = line.substr(0, line.find('=') + 1);
            ReplaceAll(line, label, " ");
            fold.attributes += line;
        } else if (n == 0 || n == 99) {
            if (!IsDrawingRemark(line)) fold.remarks += RemarkText(line);
        } else {
            WriteRawLine(context.output, line);
        }
    }
    fold.Flush(context.output);
    return true;
}

bool FoldJobRemarks(ConverterContext& context) {
    std::string code;
    std::string remarks;
    auto flush = [&] {
        if (!code.empty() || !remarks.empty()) WriteJobLabel(context.output, "4=", code + remarks);
        remarks.clear();
    };
    std::string line;
    while (ReadRawLine(context.input, line)) {
        const int n = JobLabelNumber(line);
        if (StartsRecord(n)) {
            flush();
            WriteRawLine(context.output, line);
        } else if (n == 4) {
            ReplaceAll(line, "4=", "");
            code = line;
        } else if (n == 0 || n == 99) {
            ReplaceAll(line, "0=", " ");
            ReplaceAll(line, "99=", " ");
            remarks += line;
        } else {
            WriteRawLine(context.output, line);
        }
    }
    flush();
    return true;
}

RAWCONV_REGISTER(NormaliseJob);
RAWCONV_REGISTER(FoldJobRemarks);

} // namespace rawconv
