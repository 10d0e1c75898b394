#include "LeicaGsiReaders.h"
#include "importer/ModeLoader.h"

#include <optional>
#include <vector>

#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ReaderWarnings.h"
#include "rawwords/GsiWord.h"

namespace importer {

namespace {

constexpr std::string_view kStrip = "+0";

// Where the word starts (from 0): at the line's start, or where its index follows a
// blank or "*" with a sign six places on and data after it.
std::size_t FindWord(std::string_view line, const std::string& index) {
    std::size_t p = line.find(index);
    if (p == 0) return p;
    while (p != std::string_view::npos) {
        const bool placed =
            rawwords::GsiWordMayStartAt(line, p) && line.size() > p + rawwords::kGsiSignOffset + 1;
        if (placed && rawwords::GsiSignAt(line, p)) return p;
        p = line.find(index, placed ? p + rawwords::kGsiSignOffset + 1 : p + 1);
    }
    return p;
}

// GetLeicaField of the word found at p (npos: no such word, ""). The leading
// characters of the strip set are taken off in place.
std::string FieldAt(std::string_view line, std::size_t p, int word, int dataWidth, std::string_view strip,
                    bool* unitNotDigit) {
    if (p == std::string_view::npos) return {};
    std::string value = rawwords::GsiSignedData(line, p, static_cast<std::size_t>(dataWidth));
    if (value.empty()) return value;
    if (rawwords::GsiWordHasUnit(word)) {
        const char unit = rawwords::GsiUnitAt(line, p);
        if ((unit < '0' || unit > '9') && unitNotDigit) *unitNotDigit = true;
        if (const std::optional<std::size_t> decimals = rawwords::GsiUnitDecimals(unit))
            rawwords::InsertGsiPoint(value, *decimals);
    }
    if (!strip.empty()) value.erase(0, value.find_first_not_of(strip)); // npos: every character goes
    return value;
}

// A 16-bit whole number, as a code block's number must be.
std::optional<int> WholeNumber16(std::string_view text) {
    const std::optional<double> value = vb::ParseNumber(text);
    if (!value) return std::nullopt;
    const double rounded = vb::RoundHalfEven(*value);
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<int>(rounded);
}

// One line of a GSI file being read, with the reader's word width. Its angles
// and lengths are read in the units a raw grid holds (ToUsualGsiUnits).
class GsiRecord {
public:
    GsiRecord(ImportContext& ctx, int row, int width)
        : ctx_(ctx), row_(row), width_(width), text_(ctx.grdIN.TextView(row, 0)), line_(text_) {}
    GsiRecord(const GsiRecord&) = delete;
    GsiRecord& operator=(const GsiRecord&) = delete;

    std::string_view line() const { return line_; }
    int row() const { return row_; }

    // Whether the line may be read: no piece that is no word, and every
    // measurement word whole, all digits and of a unit it can have (then
    // brought to the usual units). Otherwise the first fault is named and the
    // line left out: a shot or station without one of its values would stand
    // at a place the file does not give.
    bool Sound() {
        if (const std::string_view piece = rawwords::GsiPieceThatIsNoWord(line_); !piece.empty()) {
            WarnAtRow(ctx_, row_,
                      Quoted(piece) +
                          " is no GSI word (its word number is not two digits); the line is left out");
            return false;
        }
        std::string fault;
        rawwords::ForEachGsiWord(line_, [&](int word, std::size_t p) {
            if (!fault.empty() || !rawwords::GsiWordHasUnit(word)) return;
            const std::string name = "word " + std::to_string(word);
            if (rawwords::GsiMeasurementCut(line_, p, word, static_cast<std::size_t>(width_), endsInside()))
                fault = name + " is cut short (" + std::to_string(rawwords::GsiDataLength(line_, p)) +
                        " of its " + std::to_string(width_) + " characters)";
            else if (!rawwords::GsiDataIsDigits(line_, p))
                fault = name + " " +
                        Quoted(rawwords::GsiSignedData(line_, p, static_cast<std::size_t>(width_))) +
                        " is not a number (a GSI value is digits only)";
        });
        if (fault.empty()) fault = ToUsualUnits();
        if (fault.empty()) return true;
        WarnAtRow(ctx_, row_, fault + "; the line is left out");
        return false;
    }

    std::string Word(int word) const { return Word(line_, word); }
    bool Holds(int word) const { return FindWord(line_, std::to_string(word)) != std::string_view::npos; }
    // Whether the line gives a plan position in words east and east + 1 (not both zero).
    bool HasPosition(int east) const {
        const auto zero = [](const std::string& v) {
            return !v.empty() && v.find_first_not_of("0.") == std::string::npos;
        };
        return Holds(east) && Holds(east + 1) && !(zero(Word(east)) && zero(Word(east + 1)));
    }
    std::string Word(std::string_view line, int word) const {
        const std::size_t p = FindWord(line, std::to_string(word));
        bool unitNotDigit = false;
        std::string value = FieldAt(line, p, word, width_, kStrip, &unitNotDigit);
        if (unitNotDigit)
            WarnAtRow(ctx_, row_,
                      "word " + std::to_string(word) + " has a unit that is not a digit; its value " +
                          Quoted(value) + " is read in metres");
        return value;
    }

    void Item(const char* label, std::string value) {
        std::string key = label;
        ctx_.out.AddDataItem(key, value);
    }

    // AddRawData(21, 22, 31, 87) of an observation line.
    void Measurements() {
        std::string h = Word(21), v = Word(22), slope = Word(31), target = Word(87);
        ctx_.out.AddRawData(h, v, slope, target);
    }

    // AddStnInfo(point), AddCoords(east, north, height) from the given words.
    void Station(std::string point, int eastWord) {
        if (!RequireName(ctx_, row_, "point", point)) return;
        std::string e = Word(eastWord), n = Word(eastWord + 1), z = Word(eastWord + 2), noCode;
        OptionalNumber(ctx_, row_, "east", e);
        OptionalNumber(ctx_, row_, "north", n);
        OptionalNumber(ctx_, row_, "height", z);
        ctx_.out.AddStnInfo(point, noCode);
        ctx_.out.AddCoords(e, n, z);
    }

    // A set-up block: the station in word 42, its instrument height in 43.
    void Setup() { Setup(Word(42), Word(43)); }
    void Setup(std::string station, std::string height) {
        std::string noCode;
        OptionalNumber(ctx_, row_, "instrument height", height);
        if (!RequireName(ctx_, row_, "station", station)) return;
        ctx_.out.AddSetup(station, height, noCode);
    }

    // The station line of the published layout (11, 84, 85, 86, 88): a set-up
    // held at its station's coordinates when the line gives them.
    void StationSetup() {
        Setup(Word(11), Word(88));
        if (!HasPosition(84)) return;
        std::string e = Word(84), n = Word(85), z = Word(86);
        ctx_.out.AddCoords(e, n, z);
    }

    // A point line of the published layout (11, 81, 82, 83, 71): a coordinated
    // point with its code; its level may be absent.
    void CoordinatedPoint() {
        std::string point = Word(11), code = Word(71);
        if (!RequireName(ctx_, row_, "point", point)) return;
        std::string e = Word(81), n = Word(82), z = Word(83);
        ctx_.out.AddPoint(point, code);
        ctx_.out.AddCoords(e, n, z);
    }

    // The code block's number, or a warning that the line is left out (naming the
    // number as it stands in the line).
    std::optional<int> BlockNumber(std::string_view text, std::string_view asWritten) {
        std::optional<int> n = WholeNumber16(text);
        if (!n)
            WarnAtRow(ctx_, row_,
                      "the code block number " + Quoted(asWritten) +
                          " is not a whole number; the line is left out");
        return n;
    }

    ImportContext& ctx() { return ctx_; }

private:
    // This is the last line and the file ends inside it (no line end after it).
    bool endsInside() const { return row_ == ctx_.grdIN.Rows() - 1 && EndsInsideALine(ctx_.source); }

    // Brings every measurement word to the usual units; the fault of the
    // first word that cannot be, or "".
    std::string ToUsualUnits() {
        std::vector<std::pair<int, std::size_t>> words;
        rawwords::ForEachGsiWord(line_, [&](int word, std::size_t p) {
            if (rawwords::GsiWordHasUnit(word)) words.emplace_back(word, p);
        });
        for (const auto& [word, p] : words) {
            const char unit = rawwords::GsiUnitAt(text_, p);
            switch (rawwords::ToUsualGsiUnits(text_, p, word)) {
            case rawwords::GsiUnitChange::UnknownUnit:
                return "word " + std::to_string(word) + " has the unit digit " + std::string(1, unit) +
                       ", which " + (word == 21 || word == 22 ? "an angle" : "a length") + " cannot have";
            case rawwords::GsiUnitChange::TooWide:
                return "word " + std::to_string(word) + " does not fit its width in metres";
            default:
                break;
            }
        }
        return {};
    }

    ImportContext& ctx_;
    int row_;
    int width_;
    std::string text_;
    std::string_view line_;
};

// An observation: a shot, or a control shot when `control` says so, with the
// code of word 71.
void Observation(GsiRecord& record, bool control) {
    std::string point = record.Word(11), code = record.Word(71);
    if (!RequireName(record.ctx(), record.row(), "point", point)) return;
    if (control)
        record.ctx().out.AddRO(point, code);
    else
        record.ctx().out.AddPoint(point, code);
    record.Measurements();
}

bool IsControlPoint(const std::string& point) {
    const std::optional<double> number = vb::ParseNumber(point);
    return number && *number < 1000;
}

// GSI-16 code 90: the feature code, prefixed by a following remark block's word 42.
void FeatureCode(GsiRecord& record) {
    std::string code = record.Word(42);
    ImportContext& ctx = record.ctx();
    if (record.row() + 1 < ctx.grdIN.Rows()) {
        const std::string_view next = ctx.grdIN.TextView(record.row() + 1, 0);
        if (GetLeica16(next, 41, kStrip) == "14") code = GetLeica16(next, 42, kStrip) + "_" + code;
    }
    record.Item("4", code);
    std::string d1 = record.Word(43), d2 = record.Word(44), d3 = record.Word(45);
    ctx.out.AddDims(d1, d2, d3);
}

void Gsi16CodeBlock(GsiRecord& record) {
    const std::optional<int> n = record.BlockNumber(record.Word(41), GetLeica16(record.line(), 41, ""));
    if (!n) return;
    switch (*n) {
    case 1:
        return record.Setup();
    case 9:
        return record.Station(record.Word(42), 43);
    case 14: {
        std::string remark =
            vb::Trim(record.Word(42) + " " + record.Word(43) + " " + record.Word(45) + " " + record.Word(44));
        return record.ctx().out.AddRemark(remark);
    }
    case 20:
        return record.Item("50", record.Word(42));
    case 90:
        return FeatureCode(record);
    default:
        return;
    }
}

// An "11" line: an observation when it holds a horizontal angle (word 21,
// wherever it stands), a set-up when it holds an instrument height (word 88:
// the published station line), a coordinated point when it holds a target
// position (81, 82), otherwise station coordinates (84, 85, 86).
void PointLine(GsiRecord& record, bool controlBelow1000) {
    if (record.Holds(21))
        Observation(record, controlBelow1000 && IsControlPoint(record.Word(11)));
    else if (record.Holds(88))
        record.StationSetup();
    else if (record.HasPosition(81))
        record.CoordinatedPoint();
    else
        record.Station(record.Word(11), 84);
}

// A line of another kind that holds a point with its measurements or
// coordinates is named: the reader's layout has no such line.
void NameUnreadPoint(GsiRecord& record) {
    const std::string point = record.Word(11);
    if (point.empty()) return;
    for (int word : {21, 22, 31, 81, 84, 88})
        if (record.Holds(word))
            return WarnAtRow(record.ctx(), record.row(),
                             "point " + Quoted(point) +
                                 " stands in a line that does not begin with its point word (11); the "
                                 "line is left out");
}

// A GSI-16 line's kind: its first word's index, after the "*" that opens a
// GSI-16 block (a line written without it reads the same).
void Gsi16Line(GsiRecord& record) {
    const std::string_view line = record.line();
    const std::size_t first = line.starts_with('*') ? 1 : 0;
    const std::string_view kind = line.size() > first ? line.substr(first, 2) : std::string_view();
    if (kind == "11")
        PointLine(record, true);
    else if (kind == "41")
        Gsi16CodeBlock(record);
    else
        NameUnreadPoint(record);
}

// A GSI-8 dimension: three implied decimals, at least one digit before the point.
std::string ImpliedMillimetres(std::string value) {
    if (value.empty()) return value;
    if (value.size() < 4) value.insert(0, 4 - value.size(), '0');
    rawwords::InsertGsiPoint(value, 3);
    return value;
}

void Gsi8CodeBlock(GsiRecord& record) {
    const std::string_view line = record.line();
    const std::string_view number = line.size() > 7 ? line.substr(7, 8) : std::string_view();
    const std::optional<int> n = record.BlockNumber(number, number);
    if (!n) return;
    if (*n == 1) return record.Setup();
    record.Item("4", record.Word(41));
    std::string remark = record.Word(42);
    record.ctx().out.AddRemark(remark);
    std::string d1 = ImpliedMillimetres(record.Word(43)), d2 = ImpliedMillimetres(record.Word(44)),
                d3 = ImpliedMillimetres(record.Word(45));
    record.ctx().out.AddDims(d1, d2, d3);
}

void Gsi8Line(GsiRecord& record) {
    const std::string_view kind = record.line().substr(0, 2);
    if (kind == "11")
        PointLine(record, false);
    else if (kind == "41")
        Gsi8CodeBlock(record);
    else
        NameUnreadPoint(record);
}

// A file mostly of other text (junk around a GSI line) is refused before
// anything is read; a long line of text holding no GSI word is named.
void CheckGsiLines(ImportContext& ctx) {
    if (ctx.grdIN.Cols() == 0) return;
    std::size_t gsiLines = 0;
    std::vector<int> foreign;
    for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
        const std::string_view line = ctx.grdIN.TextView(r, 0);
        if (rawwords::BeginsWithGsiWord(line))
            ++gsiLines;
        else if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            foreign.push_back(r);
    }
    if (gsiLines > 0 && foreign.size() > gsiLines)
        throw vn::CommandRefused(ErrLeicaGsiReader,
                                 "The file " + ctx.source + " was not imported: it is mostly not GSI (" +
                                     std::to_string(foreign.size()) + " of its " +
                                     std::to_string(foreign.size() + gsiLines) + " lines hold no GSI word)",
                                 "CheckGsiLines");
    for (const int r : foreign)
        if (ctx.grdIN.TextView(r, 0).size() > rawwords::kGsiQuietLineLongest)
            WarnAtRow(ctx, r, "the line holds no GSI word; it is left out");
}

// A set-up block ("41" with block number 1): left out, its observations go too.
bool IsSetupBlock(std::string_view line, int width) {
    if (width == 16) return line.substr(1, 2) == "41" && GetLeica16(line, 41, kStrip) == "1";
    return line.substr(0, 2) == "41" && line.size() > 7 && WholeNumber16(line.substr(7, 8)) == 1;
}

template <class ReadLine> void ReadLines(ImportContext& ctx, int width, ReadLine readLine) {
    if (ctx.grdIN.Cols() == 0) return;
    for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
        GsiRecord record(ctx, r, width);
        if (record.Sound())
            readLine(record);
        else if (IsSetupBlock(record.line(), width))
            ctx.out.LeaveOutSetup();
    }
}

} // namespace

std::string GetLeicaField(std::string_view line, int word, int dataWidth, std::string_view strip,
                          bool* unitNotDigit) {
    return FieldAt(line, FindWord(line, std::to_string(word)), word, dataWidth, strip, unitNotDigit);
}

void LeicaQuenbytoVN5(ImportContext& ctx) {
    vn::Guarded("LeicaQuenbytoVN5", ErrLeicaGsiReader, [&] {
        CheckGsiLines(ctx);
        ReadLines(ctx, 16, Gsi16Line);
    });
}

void LeicaVastreltoVN5(ImportContext& ctx) {
    vn::Guarded("LeicaVastreltoVN5", ErrLeicaGsiReader, [&] {
        CheckGsiLines(ctx);
        ReadLines(ctx, 8, Gsi8Line);
    });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

void ReadGsi16Mode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.LeicaQuenbytoVN5(run.ctx);
}

void ReadGsi8Mode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.LeicaVastreltoVN5(run.ctx);
}

bool LooksLikeGsi16(std::string_view head) {
    return rawwords::GsiDataWidthOf(rawwords::FirstTextLine(head)) == 16;
}

bool LooksLikeGsi8(std::string_view head) {
    return rawwords::GsiDataWidthOf(rawwords::FirstTextLine(head)) == 8;
}

} // namespace

IMPORTER_REGISTER_MODE(ModeLeicaGsi16, ReadGsi16Mode, .name = "Leica GSI-16 Variant", .sniff = LooksLikeGsi16,
                       .families = {rawwords::family::kGsi16Setups, rawwords::family::kGsi16PointLines,
                                    rawwords::family::kGsi16Coordinates});
IMPORTER_REGISTER_MODE(ModeLeicaGsi8, ReadGsi8Mode, .name = "Leica GSI-8 Variant", .sniff = LooksLikeGsi8,
                       .families = {rawwords::family::kGsi8Setups, rawwords::family::kGsi8PointLines,
                                    rawwords::family::kGsi8Coordinates});

} // namespace importer
