// The Trimble DC record layout.
#include "rawconv/readers/TrimbleDcRecords.h"

#include <utility>

#include "rawconv/CNumbers.h"
#include "rawconv/readers/GsiWords.h"
#include "rawwords/FieldNumber.h"

namespace rawconv::dc {

// Decodes the header and values of Trimble DC records, steps through the lines with one of
// lookahead, and decides which records may be read. RecordStream needs a line read into next_
// before each MoveOn. RecordCheck::Sound needs the records in file order, because a station,
// target height or observation left out sets a flag that decides the fate of later records.
Header ReadHeader(std::string_view header) {
    const std::size_t version = header.find("V10-70");
    const std::string_view unit = Field(header, 40, 1);
    return {version != std::string_view::npos && version > 0, Field(header, 44, 1) == "2",
            unit.empty() ? '1' : unit[0]};
}

std::string_view TrimmedOfZeros(std::string_view value) {
    // Without a point the zeros count: 150 would shrink to 15.
    if (value.find('.') == std::string_view::npos) return value;
    return value.substr(0, value.find_last_not_of('0') + 1); // the point stays
}

std::string Distance(std::string_view field, double prismConstant) {
    std::string text = FormatFixed(ParseLeadingNumber(field) + prismConstant, 5);
    // The trimmed view starts where text does, so its size alone shortens text in place: 12.47000
    // becomes 12.47.
    text.resize(TrimmedOfZeros(text).size());
    return text;
}

std::string DepthValue(std::string value) {
    // In 1.23456 the point is at 1, so the length becomes 4 and gives 1.23; 1.2 is too short to
    // cut.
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
    // For the lines A, note, B, C with A current, B replaces A and C becomes next; C is then
    // tested too, since it may delete B.
    while (IsDeletionNote(next_)) {
        ReadRawLine(input_, current_);
        ReadRawLine(input_, next_);
    }
}

bool RecordStream::MoveOn() {
    // The swap leaves the old record in next_, which is stale until the next read.
    current_.swap(next_);
    return current_ != kEndOfInputMark;
}

namespace {

// The 16-character fields of a record end at these columns.
constexpr std::initializer_list<std::size_t> kFieldEnds = {4, 20, 36, 52, 68, 84, 100};

bool IsObservation(std::string_view id, bool v1070) {
    return (id == "D9" && v1070) || (id == "79" && !v1070);
}
bool IsBacksight(std::string_view id, bool v1070) {
    return (id == "E1" && v1070) || (id == "07" && !v1070);
}
bool IsStation(std::string_view id, bool v1070) {
    return (id == "E0" && v1070) || (id == "02" && !v1070);
}

} // namespace

std::string RecordCheck::Fault(std::string_view line, std::string_view id) const {
    using rawwords::Sighting;
    // An observation may be of angles alone.
    if (IsObservation(id, v1070_))
        return rawwords::ObservationFault(Sighting::Control, Field(line, 68), Field(line, 52),
                                          Field(line, 36), {});
    if (id == "69")
        return rawwords::NumberFieldsFault({{"coordinate", Field(line, 20)},
                                            {"coordinate", Field(line, 36)},
                                            {"height", Field(line, 52), false}});
    if (id == "77")
        return rawwords::NumberFieldsFault(
            {{"target height", Field(line, 4), false}, {"prism constant", Field(line, 20), false}});
    if (IsStation(id, v1070_))
        return rawwords::NumberFieldsFault({{"instrument height", Field(line, v1070_ ? 20 : 68), false}});
    if (IsBacksight(id, v1070_)) return rawwords::NumberFieldsFault({{"backsight angle", Field(line, 52)}});
    return {};
}

bool RecordCheck::Sound(std::string_view line, std::int64_t lineNumber, bool lastOfFile) {
    const std::string_view id = dc::Id(line);
    const bool station = IsStation(id, v1070_), observation = IsObservation(id, v1070_);
    // A record of numbers the file ends inside may have its last value cut.
    const bool numbers = observation || station || id == "69" || id == "77" || IsBacksight(id, v1070_);
    // The cut is tested first because a shortened number can still parse: 123.45 may end as 12. A
    // last record of 60 characters stops between the field ends 52 and 68.
    std::string fault =
        numbers && lastOfFile && StopsInsideAColumn(line, kFieldEnds) && EndsWithoutLineEnd(context_.input)
            ? "the file ends inside a field of this line (cut short)"
            : Fault(line, id);
    // The exchange clears the flag, so a bad target height costs one observation that has no fault
    // of its own.
    if (fault.empty() && observation && std::exchange(targetLeftOut_, false))
        fault = "the target height given for it was not read";
    // The attribute records after an observation left out are its own: they go with it.
    const bool attribute = id == "88" || id == "89" || id == "92";
    if (attribute) return !observationLeftOut_;
    // Set before the return below, so an observation dropped with its station takes its attribute
    // records along.
    observationLeftOut_ = observation && (!fault.empty() || stationLeftOut_);
    // No note here: the station's own note already covers its observations.
    if (fault.empty() && stationLeftOut_ && (observation || IsBacksight(id, v1070_))) return false;
    if (!fault.empty()) {
        context_.NoteAt(lineNumber, fault + (station ? "; the station and its observations are left out"
                                                     : "; the line is left out"));
        stationLeftOut_ = stationLeftOut_ || station;
        targetLeftOut_ = targetLeftOut_ || id == "77";
        return false;
    }
    if (station) stationLeftOut_ = false;
    return true;
}

} // namespace rawconv::dc
