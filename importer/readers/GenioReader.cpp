#include "GenioReader.h"
#include "importer/ModeLoader.h"
#include "importer/SourceFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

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

std::string_view Mid(std::string_view line, std::size_t start, std::size_t length) {
    return start < line.size() ? line.substr(start, length) : std::string_view();
}

// The fields of a number line as its format record lays them out: each field's
// first column and width, and whether it holds a number (F, D, E, G, I) or a
// text (A); X fields are only skipped. Read up to the format's first "/", the
// end of its first line.
struct LineLayout {
    struct Field {
        std::size_t start, width;
        bool number;
    };
    std::vector<Field> fields;
    std::vector<std::size_t> numbers; // the number fields' indices into fields
};

// One edit descriptor of a format list: "3F15.3", "F12.5", "A4", "11A4", "2X";
// false when the item is none of them.
bool AddFormatItem(std::string_view item, LineLayout& layout, std::size_t& column) {
    std::size_t at = 0;
    while (at < item.size() && std::isdigit(static_cast<unsigned char>(item[at]))) ++at;
    const int repeat = at > 0 ? std::atoi(std::string(item.substr(0, at)).c_str()) : 1;
    if (at >= item.size() || repeat <= 0) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[at])));
    const std::string_view rest = item.substr(at + 1);
    const int width = rest.empty() ? 1 : std::atoi(std::string(rest).c_str());
    if (letter == 'X') {
        column += static_cast<std::size_t>(repeat);
        return true;
    }
    if (std::string_view("FDEGIA").find(letter) == std::string_view::npos || width <= 0) return false;
    for (int i = 0; i < repeat; ++i) {
        if (letter != 'A') layout.numbers.push_back(layout.fields.size());
        layout.fields.push_back({column, static_cast<std::size_t>(width), letter != 'A'});
        column += static_cast<std::size_t>(width);
    }
    return true;
}

// The first line of a format list ("3D23.17", "2F14.5,F12.5", "3F15.3,A4",
// "3F15.3,/,F15.3,11A4"); empty when an item is not understood.
LineLayout ParseFormatLine(std::string_view list) {
    LineLayout layout;
    std::size_t column = 0;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find_first_of(",/", start), list.size());
        const std::string item = vb::Trim(list.substr(start, end - start));
        if (!item.empty() && !AddFormatItem(item, layout, column)) return {};
        if (end >= list.size() || list[end] == '/') break;
        start = end + 1;
    }
    return layout;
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
        if (IsOrderRecord(line))
            OrderRecord(line);
        else if (line.starts_with("080"))
            StringHeader(line);
        else if (IsNumberLine(line))
            NumberLine(line);
        else
            NameOverlongLine(ctx_, row_, line);
        return true;
    }

    // "003,ORDR", "003ORDR" and "003,ORDER" (as the GENIO export writes it).
    static bool IsOrderRecord(std::string_view line) {
        if (!line.starts_with("003")) return false;
        std::string_view rest = line.substr(3);
        if (rest.starts_with(',')) rest.remove_prefix(1);
        return rest.starts_with("ORDR") || rest.starts_with("ORDER");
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

    // The number line's fields are taken from the whole format list, so that
    // fields of different widths ("2F14.5,F12.5") are each read where they stand;
    // a list of one kind of field gives the same as its first field's width alone.
    bool FormatRecord(std::string_view line) {
        const std::size_t format = line.find("FORMAT");
        if (format == std::string_view::npos) return true;
        listed_ = -1;
        const std::size_t open = line.find('(', format);
        if (open == std::string_view::npos) return true;
        const std::size_t close = line.find(')', open);
        layout_ = ParseFormatLine(
            line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        if (layout_.numbers.empty()) layout_ = OneWidthLayout(line, open);
        if (layout_.numbers.empty()) {
            VN5::ShowMessage(kNoFieldMessage, vb::OKOnly);
            WarnAtRow(ctx_, row_, std::string(kNoFieldMessage) + "; the rest of the file is not read");
            return false;
        }
        valuesPerPoint_ = std::min(Whole16(static_cast<double>(layout_.numbers.size()) / pointsPerLine_),
                                   kMostValuesPerPoint);
        continuationLines_ = static_cast<int>(std::count(line.begin(), line.end(), '/'));
        return true;
    }

    // A list the layout does not understand: its repeat count and the width
    // after its first F (or any D), fields of that width side by side.
    static LineLayout OneWidthLayout(std::string_view line, std::size_t open) {
        LineLayout layout;
        std::size_t letter = line.find('F', open + 1);
        if (letter == std::string_view::npos) letter = line.find('D');
        if (letter == std::string_view::npos) return layout;
        const int repeat = Whole16(ImporterVal(line.substr(open + 1)));
        const int width = Whole16(ImporterVal(line.substr(letter + 1)));
        for (int i = 0; i < std::max(repeat, 1) && width > 0; ++i) {
            layout.numbers.push_back(layout.fields.size());
            layout.fields.push_back(
                {static_cast<std::size_t>(i * width), static_cast<std::size_t>(width), true});
        }
        return layout;
    }

    // "003,ORDR,4=2,1,2,3,1,2,3": two points a line and the six values listed;
    // "003ORDR 1 1 2 3": one point a line, three values. The values listed count
    // for the lines a point runs over.
    void OrderRecord(std::string_view line) {
        const std::size_t mark = line.find(",4=");
        std::vector<std::string> words;
        if (mark != std::string_view::npos) {
            words = Qivutils::SplitFields(std::string(line.substr(mark + 3)), ',');
        } else if (!vb::Trim(Qivutils::GetCommaField(4, line)).empty()) {
            words = {std::string(Qivutils::GetCommaField(4, line))};
        } else {
            const std::size_t keyword = line.find("ORD");
            std::string rest(line.substr(keyword + (line.substr(keyword).starts_with("ORDER") ? 5 : 4)));
            std::replace(rest.begin(), rest.end(), ',', ' ');
            for (std::size_t at = rest.find_first_not_of(' '); at != std::string::npos;) {
                const std::size_t end = rest.find(' ', at);
                words.push_back(rest.substr(at, end - at));
                at = end == std::string::npos ? end : rest.find_first_not_of(' ', end);
            }
        }
        const int points = words.empty() ? 0 : Whole16(ImporterVal(words[0]));
        if (points < 1) {
            WarnAtRow(ctx_, row_,
                      "the order record gives " + std::to_string(points) + " points a line; it is left out");
            return;
        }
        pointsPerLine_ = points;
        if (words.size() < 2 && mark == std::string_view::npos) return;
        listed_ = 0;
        for (std::size_t i = 1; i < words.size() && !vb::Trim(words[i]).empty(); ++i) ++listed_;
    }

    // A string without a default height (no ",4=") gives the points of a
    // format of two values no level.
    void StringHeader(const std::string& record) {
        const std::string line = record.find(',') == std::string::npos ? AddGIOCommas(record) : record;
        label_ = vb::Trim(Qivutils::GetCommaField(1, line));
        const std::size_t mark = line.find(",4=");
        defaultHeight_ = mark != std::string::npos ? std::optional<double>(ImporterVal(line.substr(mark + 3)))
                                                   : std::nullopt;
    }

    // The value of a field, read whole: blanks inside it are no part of the
    // number ("-          .250" of a fixed layout is -0.25), Fortran's "D"
    // exponent reads as "E". A field of blanks has no value. One that is not
    // wholly a number ("0,2000D+04", "1e308", "12.5m") warns and leaves its point
    // out. Values are right-aligned in their fields, so in a file that ends
    // inside its last line a shorter one is cut short.
    std::optional<double> Value(std::string_view line, const LineLayout::Field& at, bool& sound) {
        const std::string_view field = Mid(line, at.start, at.width);
        std::string text;
        for (const char c : field)
            if (c != ' ') text += (c == 'D' || c == 'd') ? 'E' : c;
        if (text.empty()) return std::nullopt;
        std::string fault = vb::NumberFault(text);
        if (fault.empty() && cutShort_ && field.size() < at.width)
            fault = "is cut short (the file ends inside it)";
        if (fault.empty()) return *vb::ParseNumber(text);
        WarnAtRow(ctx_, row_, "the value " + Quoted(field) + " " + fault + "; its point is left out");
        sound = false;
        return std::nullopt;
    }

    // The text after a point's values up to the next point's (or the end of the
    // line): a label there ("S1" of the export's station strings) names the point.
    std::string PointLabel(std::string_view line, std::size_t point) const {
        const std::size_t s = static_cast<std::size_t>(valuesPerPoint_);
        const LineLayout::Field& last = layout_.fields[layout_.numbers[s * point + s - 1]];
        const std::size_t next = s * (point + 1) < layout_.numbers.size()
                                     ? layout_.fields[layout_.numbers[s * (point + 1)]].start
                                     : std::string_view::npos;
        const std::size_t from = last.start + last.width;
        return from < line.size()
                   ? vb::Trim(line.substr(from, next == std::string_view::npos ? next : next - from))
                   : std::string();
    }

    void NumberLine(std::string_view line) {
        if (layout_.numbers.empty()) {
            WarnAtRow(ctx_, row_, "a number line before any format record; it is left out");
            return;
        }
        const std::size_t s = static_cast<std::size_t>(valuesPerPoint_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(pointsPerLine_); ++i) {
            if (s * i + s > layout_.numbers.size()) break;
            const auto field = [&](std::size_t k) -> const LineLayout::Field& {
                return layout_.fields[layout_.numbers[s * i + k]];
            };
            // A short last line holds fewer points.
            if (vb::Trim(Mid(line, field(0).start, field(0).width + field(1).width)).empty()) continue;
            bool sound = true;
            const std::optional<double> east = Value(line, field(0), sound),
                                        north = Value(line, field(1), sound);
            const std::optional<double> height = s == 3 ? Value(line, field(2), sound) : defaultHeight_;
            if (!sound || !adding_ || label_.starts_with('*')) continue;
            // A record of zeros closes its string: it is no point.
            if (east.value_or(0) == 0 && north.value_or(0) == 0 && height.value_or(0) == 0) continue;
            if (east.value_or(0) > 0 && north.value_or(0) > 0)
                AddPoint(*east, *north, height, PointLabel(line, i));
            else
                ++offGrid_;
        }
        SkipContinuationLines();
    }

    void AddPoint(double east, double north, std::optional<double> height, std::string name) {
        std::string point = name.empty() ? std::to_string(pointCounter_++) : std::move(name), code = label_;
        std::string x = Qivutils::Format3DP(east), y = Qivutils::Format3DP(north),
                    z = height ? Qivutils::Format3DP(*height) : std::string();
        ctx_.out.AddPoint(point, code);
        ctx_.out.AddCoords(x, y, z);
    }

    // The lines a point's values run on to: the format's "/" lines, then as many
    // as the values listed need beyond those a line holds.
    void SkipContinuationLines() {
        std::string dropped;
        const int perLine = static_cast<int>(layout_.fields.size());
        int values = perLine;
        for (int i = 0; i < continuationLines_ && Next(dropped); ++i) values += perLine;
        while (values < listed_ && Next(dropped)) values += perLine;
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
    LineLayout layout_;
    int continuationLines_ = 0;
    int listed_ = 0;
    std::string label_;
    std::optional<double> defaultHeight_;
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
