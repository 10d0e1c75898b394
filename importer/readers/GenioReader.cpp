#include "GenioReader.h"
#include "importer/ModeLoader.h"
#include "importer/SourceFile.h"

#include <algorithm>
#include <cstdint>

#include "HandleLines.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

constexpr const char* kNoFieldMessage = "001 option F/D field missing";
constexpr int kMostValuesPerPoint = 3;

// A whole number as the reader keeps it: rounded, halves to even, held to 16 bits.
int Whole16(double value) {
    return static_cast<int>(std::clamp(vb::RoundHalfEven(value), -32768.0, 32767.0));
}

// The number just after the first occurrence of `mark` at or after `from`.
double NumberAfter(std::string_view line, std::string_view mark, std::size_t from = 0) {
    const std::size_t at = line.find(mark, from);
    return at == std::string_view::npos ? 0 : ImporterVal(line.substr(at + mark.size()));
}

std::string_view Mid(std::string_view line, std::size_t start, std::size_t length) {
    return start < line.size() ? line.substr(start, length) : std::string_view();
}

class GenioReading {
public:
    GenioReading(ImportContext& ctx, int fileNumber, int function)
        : ctx_(ctx), lines_(fileNumber), adding_(function == 1), cutShort_(EndsInsideALine(ctx.source)) {}

    void Run() {
        Qivutils::YieldToUi();
        std::string line;
        while (Next(line))
            if (!Classify(line)) break;
        if (offGrid_ > 0)
            WarnAtRow(ctx_, row_,
                      std::to_string(offGrid_) + (offGrid_ == 1 ? " point was" : " points were") +
                          " left out: a point's east and north must both be above 0");
    }

private:
    // False when the reading stops.
    bool Classify(const std::string& line) {
        if (line.starts_with("001")) return FormatRecord(line);
        if (line.starts_with("003,ORDR"))
            OrderRecord(line);
        else if (line.starts_with("080"))
            StringHeader(line);
        else if (IsNumberLine(line))
            NumberLine(line);
        else
            NameOverlongLine(ctx_, row_, line);
        return true;
    }

    // A number line starts with a blank, a sign, a point, or a whole part and
    // its point ("20.08999..." of a wide easting); records start with their
    // number and a comma or a name.
    static bool IsNumberLine(std::string_view line) {
        if (line.find_first_not_of(' ') == std::string_view::npos) return false;
        if (line[0] == ' ' || line[0] == '-' || line[0] == '+' || line[0] == '.') return true;
        const std::size_t notDigit = line.find_first_not_of("0123456789");
        return notDigit != std::string_view::npos && notDigit > 0 && line[notDigit] == '.';
    }

    bool FormatRecord(std::string_view line) {
        const std::size_t format = line.find("FORMAT");
        if (format == std::string_view::npos) return true;
        listed_ = -1;
        const std::size_t open = line.find('(', format);
        if (open == std::string_view::npos) return true;
        const int repeat = Whole16(ImporterVal(line.substr(open + 1)));
        std::size_t letter = line.find('F', open + 1);
        if (letter == std::string_view::npos) letter = line.find('D');
        if (letter == std::string_view::npos) {
            VN5::ShowMessage(kNoFieldMessage, vb::OKOnly);
            WarnAtRow(ctx_, row_, std::string(kNoFieldMessage) + "; the rest of the file is not read");
            return false;
        }
        width_ = Whole16(ImporterVal(line.substr(letter + 1)));
        valuesPerPoint_ =
            std::min(Whole16(static_cast<double>(repeat) / pointsPerLine_), kMostValuesPerPoint);
        continuationLines_ = static_cast<int>(std::count(line.begin(), line.end(), '/'));
        return true;
    }

    void OrderRecord(std::string_view line) {
        const std::size_t mark = line.find(",4=");
        const int points =
            Whole16(mark != std::string_view::npos ? ImporterVal(line.substr(mark + 3))
                                                   : ImporterVal(Qivutils::GetCommaField(4, line)));
        if (points < 1) {
            WarnAtRow(ctx_, row_,
                      "the order record gives " + std::to_string(points) + " points a line; it is left out");
            return;
        }
        pointsPerLine_ = points;
        if (mark == std::string_view::npos) return;
        const std::string_view values = Mid(line, mark + 5, std::string_view::npos);
        listed_ = 0;
        for (std::size_t start = 0;; ++listed_) {
            const std::size_t comma = values.find(',', start);
            if (values.substr(start, comma - start).empty()) break;
            if (comma == std::string_view::npos) {
                ++listed_;
                break;
            }
            start = comma + 1;
        }
    }

    void StringHeader(const std::string& record) {
        const std::string line = record.find(',') == std::string::npos ? AddGIOCommas(record) : record;
        label_ = vb::Trim(Qivutils::GetCommaField(1, line));
        defaultHeight_ = line.find(",4=") != std::string::npos ? NumberAfter(line, ",4=") : -1;
    }

    // The value in the W characters from `start`, read whole (Fortran's "D"
    // exponent as "E"); one that is not wholly a number ("0,2000D+04", "1e308",
    // "12.5m") warns and leaves its point out. Values are right-aligned in their
    // W characters, so in a file that ends inside its last line a shorter one is
    // cut short.
    double Value(std::string_view line, std::size_t start, bool& sound) {
        const std::string_view field = Mid(line, start, static_cast<std::size_t>(width_));
        if (vb::Trim(field).empty()) return 0;
        std::string text(field);
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; }, 'E');
        std::string fault = vb::NumberFault(text);
        if (fault.empty() && cutShort_ && field.size() < static_cast<std::size_t>(width_))
            fault = "is cut short (the file ends inside it)";
        if (fault.empty()) return *vb::ParseNumber(text);
        WarnAtRow(ctx_, row_, "the value " + Quoted(field) + " " + fault + "; its point is left out");
        sound = false;
        return 0;
    }

    void NumberLine(std::string_view line) {
        if (width_ <= 0) {
            WarnAtRow(ctx_, row_, "a number line before any format record; it is left out");
            return;
        }
        const std::size_t w = static_cast<std::size_t>(width_), s = static_cast<std::size_t>(valuesPerPoint_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(pointsPerLine_); ++i) {
            // A short last line holds fewer points.
            if (vb::Trim(Mid(line, s * i * w, 2 * w)).empty()) continue;
            bool sound = true;
            double east = Value(line, s * i * w, sound), north = Value(line, (s * i + 1) * w, sound);
            double height = valuesPerPoint_ == 3 ? Value(line, (3 * i + 2) * w, sound) : defaultHeight_;
            if (!sound || !adding_ || label_.starts_with('*')) continue;
            if (east > 0 && north > 0)
                AddPoint(east, north, height);
            else
                ++offGrid_;
        }
        SkipContinuationLines();
    }

    void AddPoint(double east, double north, double height) {
        std::string point = std::to_string(pointCounter_++), code = label_;
        ctx_.out.vn4AddXYZentry(point, east, north, height, code);
    }

    void SkipContinuationLines() {
        std::string dropped;
        int values = 3;
        for (int i = 0; i < continuationLines_ && Next(dropped); ++i) values += 3;
        while (values < listed_ && Next(dropped)) values += 3;
    }

    bool Next(std::string& line) {
        if (!lines_.Next(line)) return false;
        ++row_;
        return true;
    }

    ImportContext& ctx_;
    HandleLines lines_;
    bool adding_;
    bool cutShort_; // the file ends inside its last line
    int row_ = -1;  // the line being read, from 0
    int pointsPerLine_ = 1;
    int valuesPerPoint_ = 0;
    int width_ = 0;
    int continuationLines_ = 0;
    int listed_ = 0;
    std::string label_;
    double defaultHeight_ = 0;
    std::int32_t pointCounter_ = 1;
    int offGrid_ = 0; // points left out for an east or north of 0 or below
};

} // namespace

std::string InsertComma(const std::string& text, int position) {
    return vn::Guarded("InsertComma", ErrInsertComma, [&] {
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), text.size());
        return text.substr(0, at) + "," + text.substr(at);
    });
}

std::string AddGIOCommas(const std::string& text) {
    return vn::Guarded("AddGIOCommas", ErrAddGIOCommas, [&] {
        std::string result = InsertComma(text, 3);
        return text.starts_with("080") ? InsertComma(result, 8) : result;
    });
}

void ReadGIOfile(ImportContext& ctx, int fileNumber, int function) {
    vn::Guarded("ReadGIOfile", ErrReadGIOfile, [&] { GenioReading(ctx, fileNumber, function).Run(); });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

void ReadGenioMode(ModeRun& run) {
    OpenSource file(run.source);
    run.readers.ReadGIOfile(run.ctx, file.handle(), 1);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeGenio, ReadGenioMode, "GENIO", "gio;crd");
IMPORTER_REGISTER_MODE(ModeGenioFile, ReadGenioMode, "GENIO File");

} // namespace importer
