// Coordinate listings to job point records:
//   26 ConvertFeatureListing     fixed columns, tables after "    Pt# Feature" headers
//   55 ConvertRefStnListing      fixed columns after "        Ref./Stn", numbered here
//   48 ConvertFramedCoordinates  STX/ETX framed "+" / "_+" records with digit groups
#include <string>

#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
// An ETX line loses the ETX and the four characters before it.
constexpr std::size_t kEtxTrailer = 5;
constexpr std::size_t kDigitGroupWidth = 11;

std::string Column(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length, true);
}

// Reads lines until one begins with the header; false at the end of the input.
bool FindHeader(RawInput& input, std::string& line, std::string_view header) {
    while (ReadRawLine(input, line))
        if (StartsWith(line, header)) return true;
    return false;
}

void WriteFeaturePoint(RawOutput& out, std::string_view line) {
    WriteJobLabel(out, "5=", Column(line, 0, 6));
    WriteJobLabel(out, "4=", Column(line, 7, 11));
    WriteJobLabel(out, "38=", Column(line, 106, 11));
    WriteJobLabel(out, "37=", Column(line, 118, 11));
    WriteJobLabel(out, "39=", Column(line, 129, 7));
    if (std::string remark = Column(line, 61, 25); !remark.empty()) WriteJobLabel(out, "99=", remark);
}

// The text between the first `from` (or the start, when there is none) and the
// first `to` after it (empty, when there is none).
std::string_view Between(std::string_view record, char from, std::string_view to) {
    const std::size_t mark = record.find(from);
    std::string_view rest = mark == std::string_view::npos ? record : record.substr(mark + 1);
    const std::size_t end = rest.find(to);
    return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

// "+0001234500" -> "123.45": four implied decimals, no leading "+0", no trailing "0".
std::string DigitGroup(std::string_view block, std::size_t index) {
    const std::size_t start = index * kDigitGroupWidth;
    std::string group =
        start < block.size() ? std::string(block.substr(start, kDigitGroupWidth)) : std::string();
    return StripTrailing(StripLeading(PointFromEnd(group, 4), "+0"), "0");
}

void WriteFramedRecord(RawOutput& out, std::string_view record) {
    const std::size_t comma = record.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    const std::size_t numberEnd = record.find("_ ");
    WriteJobLabel(
        out, "5=", numberEnd == std::string_view::npos ? std::string_view() : record.substr(0, numberEnd));
    WriteJobLabel(out, "4=", Between(record, '*', "_"));
    const std::string_view block = Between(record, 'd', "t");
    WriteJobLabel(out, "37=", DigitGroup(block, 0));
    WriteJobLabel(out, "38=", DigitGroup(block, 1));
    WriteJobLabel(out, "39=", DigitGroup(block, 2));
}

// The input's lines joined, STX and ETX frames removed.
std::string JoinFramedLines(RawInput& input) {
    std::string text;
    std::string line;
    while (ReadRawLine(input, line)) {
        std::string_view part = line;
        if (!part.empty() && part.front() == kStx) part.remove_prefix(1);
        if (!part.empty() && part.back() == kEtx)
            part.remove_suffix(std::min(kEtxTrailer, part.size())); // a short ETX line is emptied
        text.append(part);
    }
    return text;
}

} // namespace

bool ConvertFeatureListing(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true; // the first line is never a header
    while (FindHeader(context.input, line, "    Pt# Feature")) {
        while (ReadRawLine(context.input, line) && line != " ") WriteFeaturePoint(context.output, line);
    }
    return true;
}

bool ConvertRefStnListing(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line) || !FindHeader(context.input, line, "        Ref./Stn"))
        return true;
    int counter = 0;
    while (ReadRawLine(context.input, line)) {
        if (line.empty() || line.front() == ' ') continue;
        WriteJobLabel(context.output, "5=", std::to_string(++counter));
        WriteJobLabel(context.output, "4=", Column(line, 4, 12));
        WriteJobLabel(context.output, "38=", Column(line, 51, 14));
        WriteJobLabel(context.output, "37=", Column(line, 65, 14));
    }
    return true;
}

bool ConvertFramedCoordinates(ConverterContext& context) {
    const std::string joined = JoinFramedLines(context.input);
    const std::size_t plus = joined.find('+');
    if (plus == 0) return true;
    std::string_view text = joined;
    if (plus != std::string::npos) text.remove_prefix(plus + 1);
    // Records are cut by position; an empty record (two marks in a row) is skipped.
    while (!text.empty()) {
        const std::size_t mark = text.find("_+");
        WriteFramedRecord(context.output, text.substr(0, mark));
        text.remove_prefix(mark == std::string_view::npos ? text.size() : mark + 2);
    }
    return true;
}

RAWCONV_REGISTER(ConvertFeatureListing);
RAWCONV_REGISTER(ConvertRefStnListing);
RAWCONV_REGISTER(ConvertFramedCoordinates);

} // namespace rawconv
