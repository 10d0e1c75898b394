// The Trimble DC record layout.
#include "rawconv/readers/TrimbleDcRecords.h"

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

} // namespace rawconv::dc
