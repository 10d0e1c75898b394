// "D9"/"A1"/"A7" record groups to one tab-separated line a point (code 52): the
// point's name, its first value, its fourth value and its second value with the sign
// turned. A group that is not whole (a line missing, short or of another kind, a
// value missing or not wholly a number) is left out, named at the line it fails on.
#include <optional>

#include "rawconv/RawConverter.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

std::string Field(std::string_view line, std::size_t start) {
    return GetColumnField(line, start, 16, true);
}

std::string SignTurned(const std::string& value) {
    return value.starts_with('-') ? value.substr(1) : "-" + value;
}

struct GroupAttempt {
    bool written = false;
    std::optional<std::string> restartAt; // a "D9" line the group failed on
};

// Reads the three lines after a "D9" line; on the first failed test the group
// ends, named at the line read last (the end of the input: the line before it).
GroupAttempt TryGroup(ConverterContext& context, const std::string& d9Line) {
    auto failedOn = [&](std::string& line, const std::string& why) {
        context.Note("the point's group of D9, A1 and A7 lines is not whole: " + why +
                     "; the point is left out");
        GroupAttempt attempt;
        if (line.starts_with("D9")) attempt.restartAt = std::move(line);
        return attempt;
    };
    const std::string name = Field(d9Line, 20);
    if (name.empty()) {
        std::string none;
        return failedOn(none, "the D9 line names no point");
    }
    std::string a1 = ReadRawLine(context.input);
    if (!a1.starts_with("A1") || a1.size() <= 52) return failedOn(a1, "no A1 line of its values after it");
    const std::string first = Field(a1, 21), second = Field(a1, 37), third = Field(a1, 53);
    if (const std::string fault = rawwords::NumberFieldsFault(
            {{"first value", first}, {"second value", second}, {"third value", third}});
        !fault.empty())
        return failedOn(a1, fault);
    ReadRawLine(context.input); // the third line carries nothing we use
    std::string a7 = ReadRawLine(context.input);
    if (!a7.starts_with("A7") || a7.size() <= 51) return failedOn(a7, "no A7 line of its fourth value");
    const std::string fourth = Field(a7, 36);
    if (const std::string fault = rawwords::NumberFieldsFault({{"fourth value", fourth}}); !fault.empty())
        return failedOn(a7, fault);
    WriteJobLabel(context.output, "", name + "\t" + first + "\t" + fourth + "\t" + SignTurned(second));
    return {true, std::nullopt};
}

} // namespace

bool ConvertD9Records(ConverterContext& context) {
    std::string line = ReadRawLine(context.input);
    while (line != kEndOfInputMark) {
        if (line.starts_with("D9")) {
            // A group that fails on a "D9" line starts the next group there.
            if (GroupAttempt attempt = TryGroup(context, line); attempt.restartAt) {
                line = std::move(*attempt.restartAt);
                continue;
            }
        }
        line = ReadRawLine(context.input);
    }
    return true;
}

RAWCONV_REGISTER(ConvertD9Records);

} // namespace rawconv
