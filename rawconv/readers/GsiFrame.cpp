// The GSI reader frame.
#include "rawconv/readers/GsiFrame.h"

#include "rawconv/readers/GsiRules.h"

#include "rawconv/CNumbers.h"
#include "rawwords/GsiWord.h"

namespace rawconv {

namespace {

std::string_view Trim(std::string_view text, GsiTrim trim) {
    if (trim == GsiTrim::None) return text;
    const std::size_t first = text.find_first_not_of(trim == GsiTrim::LeadingStars ? '*' : ' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

} // namespace

GsiReading::GsiReading(ConverterContext& context, const GsiReaderRow& row)
    : row(row), context_(context), width_(row.width ? row.width : context.mode) {}

bool GsiReading::Run() {
    if (row.onStart) row.onStart(*this);
    while (!atEnd_) {
        if (handedBack_) {
            current_ = std::move(*handedBack_);
            handedBack_.reset();
        } else {
            if (!ReadRawLine(context_.input, raw_)) break;
            CountLine(raw_);
            current_.Assign(Trim(raw_, row.trim), width_, EndsInsideLastLine(context_.input, raw_));
            if (current_.Garbled()) {
                ReadRefused(current_);
                continue;
            }
            NoteProblems(current_);
        }
        const std::int64_t at = context_.input.LineNumber();
        const std::size_t points = pointsWritten_, coordinates = coordinatesWritten_;
        Dispatch(current_);
        NameWhatWasNotRead(current_, at, points != pointsWritten_, coordinates != coordinatesWritten_);
    }
    if (row.onEnd) row.onEnd(*this, GsiLine());
    // Junk around a GSI line is no GSI file. A file holding no GSI line at all
    // is told by the caller (no observation read).
    if (gsiLines_ > 0 && foreignLines_ > gsiLines_) {
        context_.Note(FormatC("the file is mostly not GSI: %zu of its %zu lines hold no GSI word",
                              foreignLines_, foreignLines_ + gsiLines_));
        return false;
    }
    // Words of the other width give a job of cut or run-on values: the file is
    // not in this reader's format, so the conversion fails (the note says why).
    return !widthNoted_;
}

// A line of text that holds no GSI word is counted; a long one is named (the
// first kMostNamed of them).
void GsiReading::CountLine(std::string_view text) {
    constexpr std::size_t kMostNamed = 20;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    if (rawwords::BeginsWithGsiWord(text)) {
        ++gsiLines_;
        return;
    }
    if (++foreignLines_ <= kMostNamed && text.size() > rawwords::kGsiQuietLineLongest)
        context_.Note(FormatC("the line holds no GSI word (%zu characters); it is left out", text.size()));
}

bool GsiReading::Keeps(std::string_view label) {
    const bool station = label == "2=";
    if (readingRefused_) {
        stationLeftOut_ = stationLeftOut_ || station;
        return false;
    }
    if (station) stationLeftOut_ = false;
    return !stationLeftOut_;
}

void GsiReading::Dispatch(const GsiLine& line) {
    const std::string& text = line.Text();
    bool record = true;
    switch (row.test) {
    case GsiRecordTest::EveryLine:
        break;
    case GsiRecordTest::FirstCharacter:
        if (!text.starts_with('1') && !text.starts_with('4')) return;
        record = text.starts_with('1');
        break;
    case GsiRecordTest::FirstTwo:
        if (!text.starts_with("11") && !text.starts_with("41")) return;
        record = text.starts_with("11");
        break;
    }
    if (!record) {
        if (row.onBlock) row.onBlock(*this, line);
    } else if (row.onRecord) {
        row.onRecord(*this, line);
    } else {
        Steps(line, row.shotSteps);
    }
}

GsiLine GsiReading::MakeLine(std::string text, bool endsInside) {
    GsiLine line(std::move(text), width_, endsInside);
    NoteProblems(line);
    return line;
}

// A line with a word that was not read whole is not read at all: a point with
// one of its measurements missing would be placed wrongly. Its rule runs with
// nothing written, to learn whether it opens a station: a station so left out
// takes its observations with it. A line with a piece that is no word and no
// measurement may have been a station whose word the rule looks for: it is
// taken as one.
void GsiReading::ReadRefused(const GsiLine& line) {
    const std::int64_t at = context_.input.LineNumber();
    const bool underLeftOut = stationLeftOut_;
    stationLeftOut_ = line.HoldsNonWord() && !line.Holds(21) && !line.Holds(22) && !line.Holds(31);
    readingRefused_ = true;
    Dispatch(line);
    readingRefused_ = false;
    std::string problems;
    for (const std::string& problem : line.UnitProblems())
        problems += (problems.empty() ? "" : ", ") + problem;
    context_.NoteAt(at, problems + (stationLeftOut_ ? "; the station and its observations are left out"
                                                    : "; the line is left out"));
    stationLeftOut_ = stationLeftOut_ || underLeftOut;
}

void GsiReading::NameWhatWasNotRead(const GsiLine& line, std::int64_t at, bool pointWritten,
                                    bool coordinatesWritten) {
    const std::string point = line.Plain(11);
    if (point.empty() || stationLeftOut_) return;
    const bool measured = line.Holds(21) || line.Holds(22) || line.Holds(31);
    // A plan position: both words, not both zero.
    auto position = [&](int east) {
        return line.Holds(east) && line.Holds(east + 1) &&
               !(IsZeroGsiValue(line.Plain(east)) && IsZeroGsiValue(line.Plain(east + 1)));
    };
    const bool placed = position(81) || position(84);
    if (!pointWritten && (measured || placed || line.Holds(88)))
        context_.NoteAt(at, FormatC("point \"%s\" is not read in this reader's layout (a line of its %s); it "
                                    "is left out",
                                    point.c_str(), measured ? "observation" : "coordinates"));
    else if (pointWritten && placed && !coordinatesWritten)
        context_.NoteAt(at, FormatC("the coordinates of point \"%s\" are not read in this reader's layout; "
                                    "they are left out",
                                    point.c_str()));
}

void GsiReading::NoteProblems(const GsiLine& line) {
    for (const std::string& problem : line.UnitProblems()) context_.Note(problem + "; its value is left out");
    if (widthNoted_) return;
    if (const int foreign = line.ForeignWidth(); foreign != 0) {
        widthNoted_ = true;
        context_.Note("GSI-" + std::to_string(foreign) + " words read as GSI-" + std::to_string(width_) +
                      " (the values are cut or run on): convert the file as GSI-" + std::to_string(foreign));
    }
}

GsiLine GsiReading::NextLine(bool trimmed) {
    if (!ReadRawLine(context_.input, raw_)) {
        atEnd_ = true;
        return GsiLine(std::string(), width_);
    }
    CountLine(raw_);
    const bool endsInside = EndsInsideLastLine(context_.input, raw_);
    return MakeLine(std::string(trimmed ? Trim(raw_, row.trim) : std::string_view(raw_)), endsInside);
}

void GsiReading::Steps(const GsiLine& line, std::span<const GsiStep> steps) {
    for (const GsiStep& step : steps) {
        std::string value;
        switch (step.form) {
        case GsiForm::Plain:
            value = line.Plain(step.word);
            break;
        case GsiForm::Millimetres:
            value = line.Millimetres(step.word);
            break;
        case GsiForm::PointThreeOfPlain:
            value = PointThree(line.Plain(step.word));
            break;
        }
        if (step.whenNotEmpty)
            WriteIfAny(step.label, value);
        else
            Write(step.label, value);
    }
}

} // namespace rawconv
