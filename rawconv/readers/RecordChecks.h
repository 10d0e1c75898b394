// The checks the readers of plain record files share before they write a
// record: it is written whole or left out, named. A field whose decimal point
// the format implies is digits alone; a station left out takes the
// observations under it with it.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

// A field of implied decimals ("1234530" for 123.4530, "1500" millimetres).
struct DigitsField {
    std::string_view name;
    std::string_view text;
    bool required = true;
};

// Why such fields cannot be read, "" when they can: each is digits alone
// (blanks around them and a sign in front allowed), or empty when not required.
inline std::string DigitsFault(std::initializer_list<DigitsField> fields) {
    for (const DigitsField& field : fields) {
        const std::size_t first = field.text.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            if (!field.required) continue;
            return "no " + std::string(field.name);
        }
        std::string_view digits = field.text.substr(first, field.text.find_last_not_of(' ') + 1 - first);
        if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) continue;
        return "the " + std::string(field.name) + " \"" + std::string(field.text) +
               "\" is not digits alone (its decimal point is implied)";
    }
    return {};
}

// Why a record of comma-separated fields holds more than the `most` of its
// kind, "" when it does not: a decimal comma ("12,345") splits a number in two
// and moves the fields after it on.
inline std::string FieldCountFault(std::string_view line, std::size_t most) {
    const std::size_t fields = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    if (fields <= most) return {};
    return FormatC("the line holds %zu fields, more than its record's %zu (decimal commas?); "
                   "numbers are read with a decimal point",
                   fields, most);
}

// Why the last line of a file cannot be read whole, "" when it can: the file
// ends inside it (no line end follows) and inside one of its fixed columns,
// whose ends are given (RawHelpers.h StopsInsideAColumn): its value is cut.
inline std::string CutShortFault(RawInput& input, std::string_view line,
                                 std::initializer_list<std::size_t> ends) {
    if (!EndsInsideLastLine(input, line) || !StopsInsideAColumn(line, ends)) return {};
    return "the file ends inside a field of this line (cut short)";
}

// The first fault of several checks, "" when none has one.
inline std::string FirstFault(std::initializer_list<std::string> faults) {
    for (const std::string& fault : faults)
        if (!fault.empty()) return fault;
    return {};
}

// Whether the records under a station may be written: a station left out
// (named) takes the observations read after it up to the next station.
class StationRecords {
public:
    explicit StationRecords(const ConverterContext& context) : context_(context) {}

    // A station record with its fault ("" when sound): whether it is written.
    bool Station(std::string_view fault) {
        leftOut_ = !fault.empty();
        if (leftOut_) context_.Note(std::string(fault) + "; the station and its observations are left out");
        return !leftOut_;
    }
    // An observation (or backsight) under the current station: not written
    // under a station left out, nor with a fault of its own (named).
    bool Observation(std::string_view fault) const { return !leftOut_ && context_.Sound(fault); }

private:
    const ConverterContext& context_;
    bool leftOut_ = false;
};

} // namespace rawconv
