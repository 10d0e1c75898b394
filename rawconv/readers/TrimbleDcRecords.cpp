// The Trimble DC record layout.
#include "rawconv/readers/TrimbleDcRecords.h"

#include <vector>

#include "rawconv/CNumbers.h"
#include "rawconv/readers/GsiWords.h"

namespace rawconv::dc {

Header ReadHeader(std::string_view header) {
    const std::size_t version = header.find("V10-70");
    return {version != std::string_view::npos && version > 0, Field(header, 44, 1) == "2"};
}

std::string TrimmedOfZeros(std::string_view value) {
    if (value.find('.') == std::string_view::npos) return std::string(value);
    return TrimTrailing(value, "0");
}

std::string Distance(std::string_view field, double prismConstant) {
    return TrimLeading(TrimTrailing(FormatC("%20.5lf", ParseLeadingNumber(field) + prismConstant), "0"), " ");
}

std::string DepthValue(std::string value) {
    if (const std::size_t point = value.find('.'); point != std::string::npos && point + 3 < value.size())
        value.resize(point + 3);
    return value;
}

bool RecordStream::IsDeletionNote(std::string_view line) const {
    return line.starts_with("13TSItem deleted") ||
           (notes_ == DeletionNotes::TsAndNm && line.starts_with("13NMDeleted"));
}

void RecordStream::LookAhead() {
    ReadRawLine(input_, next_);
    while (IsDeletionNote(next_)) {
        ReadRawLine(input_, current_);
        ReadRawLine(input_, next_);
    }
}

bool RecordStream::MoveOn() {
    current_.swap(next_);
    return current_ != kEndOfInputMark;
}

namespace {

// The columns of the number fields of each record ("D9": distance, vertical and
// horizontal angle), in the V10-70 layout and the earlier one.
std::vector<std::size_t> NumberColumns(std::string_view id, bool v1070) {
    if ((id == "D9" && v1070) || (id == "79" && !v1070)) return {36, 52, 68};
    if (id == "69") return {20, 36, 52};
    if (id == "77") return {4, 20};
    if (id == "E0" && v1070) return {20};
    if ((id == "E1" && v1070) || (id == "07" && !v1070)) return {52};
    if (id == "02" && !v1070) return {68};
    return {};
}

} // namespace

// False, with a note naming the line, when a number field of the record is
// not wholly a number ("12,345", NaN, 1e308): the record is left out, never
// read as a distance of 12 or an angle of 0.
bool NumbersAreWhole(ConverterContext& context, std::string_view line, std::int64_t lineNumber, bool v1070) {
    for (const std::size_t column : NumberColumns(dc::Id(line), v1070)) {
        const std::string value = Field(line, column);
        if (value.empty() || IsFieldNumber(value)) continue;
        context.NoteAt(lineNumber,
                       FormatC("the value \"%s\" at column %zu is not a number; the record is left out",
                               value.c_str(), column + 1));
        return false;
    }
    return true;
}

} // namespace rawconv::dc
