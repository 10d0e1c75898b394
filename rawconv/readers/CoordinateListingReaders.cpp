// Coordinate listings to job point records:
//   26 ConvertFeatureListing     fixed columns, tables after "    Pt# Feature" headers
//   55 ConvertRefStnListing      fixed columns after "        Ref./Stn", numbered here
//   48 ConvertFramedCoordinates  STX/ETX framed "+" / "_+" records with digit groups
// A point whose easting or northing is not wholly a number (digits alone in a
// digit group), is missing or is cut at the file's end is left out, named.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"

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

void WriteFeaturePoint(const ConverterContext& context, std::string_view line) {
    if (!context.Sound(FirstFault({CutShortFault(context.input, line, {117, 129}),
                                   rawwords::NumberFieldsFault({{"easting", Column(line, 106, 11)},
                                                                {"northing", Column(line, 118, 11)},
                                                                {"height", Column(line, 129, 7), false}})})))
        return;
    RawOutput& out = context.output;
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

std::string_view GroupText(std::string_view block, std::size_t index) {
    const std::size_t start = index * kDigitGroupWidth;
    return start < block.size() ? block.substr(start, kDigitGroupWidth) : std::string_view();
}

// "+0001234500" -> "123.45": four implied decimals, no leading "+0", no trailing "0";
// a group of zeros is "0".
std::string DigitGroup(std::string_view block, std::size_t index) {
    const std::string value =
        StripTrailing(StripLeading(PointFromEnd(std::string(GroupText(block, index)), 4), "+0"), "0");
    return value == "." ? "0" : value;
}

// Why a record's coordinate block cannot be read, "" when it can: three
// groups of a sign and ten digits.
std::string DigitGroupsFault(std::string_view block) {
    static constexpr const char* kNames[] = {"northing", "easting", "height"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view group = GroupText(block, i);
        std::string fault = DigitsFault({{kNames[i], group}});
        if (fault.empty() && group.size() < kDigitGroupWidth)
            fault = "the " + std::string(kNames[i]) + " \"" + std::string(group) + "\" is short of its " +
                    std::to_string(kDigitGroupWidth) + " characters";
        if (!fault.empty()) return fault;
    }
    return {};
}

void WriteFramedRecord(const ConverterContext& context, std::string_view record, std::int64_t line) {
    const std::size_t comma = record.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    if (const std::string fault = DigitGroupsFault(Between(record, 'd', "t")); !fault.empty()) {
        context.NoteAt(line, fault + "; the point is left out");
        return;
    }
    RawOutput& out = context.output;
    const std::size_t numberEnd = record.find("_ ");
    WriteJobLabel(
        out, "5=", numberEnd == std::string_view::npos ? std::string_view() : record.substr(0, numberEnd));
    WriteJobLabel(out, "4=", Between(record, '*', "_"));
    const std::string_view block = Between(record, 'd', "t");
    WriteJobLabel(out, "37=", DigitGroup(block, 0));
    WriteJobLabel(out, "38=", DigitGroup(block, 1));
    WriteJobLabel(out, "39=", DigitGroup(block, 2));
}

// The input's lines joined, STX and ETX frames removed, and where in the text
// each line begins (to name the line a record begins on).
struct FramedText {
    std::string text;
    std::vector<std::pair<std::size_t, std::int64_t>> lineStarts; // offset, line number

    std::int64_t LineAt(std::size_t offset) const {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(),
                                            std::pair{offset, std::numeric_limits<std::int64_t>::max()});
        return after == lineStarts.begin() ? 0 : std::prev(after)->second;
    }
};

FramedText JoinFramedLines(RawInput& input) {
    FramedText joined;
    std::string line;
    while (ReadRawLine(input, line)) {
        std::string_view part = line;
        if (!part.empty() && part.front() == kStx) part.remove_prefix(1);
        if (!part.empty() && part.back() == kEtx)
            part.remove_suffix(std::min(kEtxTrailer, part.size())); // a short ETX line is emptied
        joined.lineStarts.emplace_back(joined.text.size(), input.LineNumber());
        joined.text.append(part);
    }
    return joined;
}

} // namespace

bool ConvertFeatureListing(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true; // the first line is never a header
    while (FindHeader(context.input, line, "    Pt# Feature")) {
        while (ReadRawLine(context.input, line) && line != " ") WriteFeaturePoint(context, line);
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
        ++counter; // a point left out keeps its number
        if (!context.Sound(FirstFault({CutShortFault(context.input, line, {65}),
                                       rawwords::NumberFieldsFault({{"easting", Column(line, 51, 14)},
                                                                    {"northing", Column(line, 65, 14)}})})))
            continue;
        WriteJobLabel(context.output, "5=", std::to_string(counter));
        WriteJobLabel(context.output, "4=", Column(line, 4, 12));
        WriteJobLabel(context.output, "38=", Column(line, 51, 14));
        WriteJobLabel(context.output, "37=", Column(line, 65, 14));
    }
    return true;
}

bool ConvertFramedCoordinates(ConverterContext& context) {
    const FramedText joined = JoinFramedLines(context.input);
    const std::size_t plus = joined.text.find('+');
    if (plus == 0) return true;
    std::string_view text = joined.text;
    if (plus != std::string::npos) text.remove_prefix(plus + 1);
    // Records are cut by position; an empty record (two marks in a row) is skipped.
    while (!text.empty()) {
        const std::size_t mark = text.find("_+");
        const std::size_t offset = joined.text.size() - text.size();
        WriteFramedRecord(context, text.substr(0, mark), joined.LineAt(offset));
        text.remove_prefix(mark == std::string_view::npos ? text.size() : mark + 2);
    }
    return true;
}

RAWCONV_REGISTER(ConvertFeatureListing);
RAWCONV_REGISTER(ConvertRefStnListing);
RAWCONV_REGISTER(ConvertFramedCoordinates);

} // namespace rawconv
