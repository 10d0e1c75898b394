#include "Nikon400Reader.h"
#include "importer/ModeLoader.h"

#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"

#include <algorithm>

namespace importer {

namespace {

enum Field { Type = 1, PointCell = 3, CodeCell = 4, Value1 = 5, Value2 = 6, Value3 = 7, Value4 = 8 };

class RecordReader {
public:
    RecordReader(ImportContext& ctx, int row) : ctx_(ctx), row_(row) {}

    void KnownPoint() {
        if (type() != "1" || !RequireName(ctx_, row_, "point", cell(PointCell))) return;
        std::string point = text(PointCell), noCode;
        coordinates([&] { ctx_.out.AddStnInfo(point, noCode); });
    }

    void Record() {
        if (const auto leftOut = ctx_.linesLeftOut.find(row_);
            leftOut != ctx_.linesLeftOut.end() && leftOut->second == "0")
            return LeaveOutSetupAt(ctx_, row_); // named before the passes
        const std::string_view kind = type();
        if (kind == "1") return; // the known points' pass wrote it
        if (kind == "0")
            setup();
        else if (kind == "2")
            observation();
        else if (kind == "3" || kind == "4")
            coordinatedPoint();
        else if (!RowIsEmpty(ctx_.grdIN, row_))
            WarnAtRow(ctx_, row_, "the record type " + Quoted(kind) + " is not known; the line is left out");
    }

private:
    std::string_view cell(int field) const { return CellAt(ctx_.grdIN, row_, field); }
    std::string text(int field) const { return std::string(cell(field)); }
    std::string_view type() const { return cell(Type); }

    // North in field 5, east in 6, height in 7; the row is started by startRow once
    // the coordinates are known to be sound.
    template <class StartRow> void coordinates(StartRow startRow) {
        if (!SoundNumbers(ctx_, row_,
                          {{"north", cell(Value1)}, {"east", cell(Value2)}, {"height", cell(Value3), false}}))
            return;
        std::string east = text(Value2), north = text(Value1), height = text(Value3);
        startRow();
        ctx_.out.AddCoords(east, north, height);
    }

    void coordinatedPoint() {
        if (!RequireName(ctx_, row_, "point", cell(PointCell))) return;
        std::string point = text(PointCell), code = vb::UCase(cell(CodeCell));
        if (code.size() == 1) code = "SP";
        coordinates([&] { ctx_.out.AddPoint(point, code); });
    }

    // A set-up without a sound station or height cannot be placed: it is left
    // out with its observations.
    void setup() {
        if (!RequireName(ctx_, row_, "station", cell(PointCell)) ||
            !SoundNumbers(ctx_, row_, {{"instrument height", cell(Value1)}}))
            return LeaveOutSetupAt(ctx_, row_);
        std::string station = text(PointCell), height = lengthText(Value1), noCode;
        ctx_.out.AddSetup(station, height, noCode);
    }

    // A shot needs its angles and distance; a control observation ("STN" code)
    // its angles. The line is left out, named, when one is missing or not wholly
    // a number, or when its set-up was left out.
    void observation() {
        if (ObservationUnderLeftOutSetup(ctx_, row_) || !RequireName(ctx_, row_, "point", cell(PointCell)))
            return;
        if (cell(Value2).empty() || cell(Value3).empty()) {
            WarnAtRow(ctx_, row_, "the record ends before its angles; the line is left out");
            return;
        }
        std::string point = text(PointCell), code = vb::UCase(cell(CodeCell));
        const bool control = code.starts_with("STN");
        if (!SoundObservation(ctx_, row_, control ? Sighting::Control : Sighting::Shot, cell(Value2),
                              cell(Value3), cell(Value1), cell(Value4)))
            return;
        std::string horizontal = angleText(Value2, "horizontal angle"),
                    vertical = angleText(Value3, "vertical angle");
        if (horizontal.empty() || vertical.empty()) return;
        std::string slope = lengthText(Value1), target = lengthText(Value4, "0.000");
        if (control) {
            std::string noCode;
            ctx_.out.AddRO(point, noCode);
        } else {
            std::erase_if(code, [](char ch) { return ch == '(' || ch == ')'; });
            ctx_.out.AddPoint(point, code);
        }
        ctx_.out.AddDisplayedRawData(horizontal, vertical, slope, target);
    }

    // A DMS angle as the row writer keeps it, "" (with a warning: the line is
    // left out) when it cannot be read. DMSToRad gives 0 for a text it cannot
    // read, so only a zero angle is parsed again to tell the two apart.
    std::string angleText(int field, std::string_view name) {
        const double radians = Qivutils::DMSToRad(cell(field));
        if (radians != 0) return Qivutils::RadToDMS(radians);
        std::string parts(cell(field)), sign;
        std::int16_t degrees, minutes, seconds, fraction;
        if (!Qivutils::ParseDMS(parts, sign, degrees, minutes, seconds, fraction)) {
            WarnAtRow(ctx_, row_,
                      "the " + std::string(name) + " " + Quoted(cell(field)) +
                          " is not an angle; the line is left out");
            return {};
        }
        return Qivutils::RadToDMS(radians);
    }

    // A length (checked to be a number or empty) with three decimals; an empty
    // field gives `empty`.
    std::string lengthText(int field, std::string empty = {}) {
        const std::string value = text(field);
        return vb::Trim(value).empty() ? empty : Qivutils::Format3DP(ImporterVal(value));
    }

    ImportContext& ctx_;
    int row_;
};

// The fields a record of each type holds ("X,2,,101,KERB,25.340,45.3020,89.5510,1.300").
int FieldsOfType(std::string_view type) {
    if (type == "0") return 6;
    if (type == "1" || type == "3" || type == "4") return 8;
    if (type == "2") return 9;
    return 0;
}

// The cells of an observation's numbers, where a decimal comma splits one into
// a whole number and a field of digits ("12,5,75,3000" for 12.5 and 75.3000):
// an observation short of its vertical angle and target height then holds the
// nine fields of a sound one. Coordinate records are told by their count, their
// whole metres being sound ("X,3,,201,x,100,200,3").
NumberCells NumberCellsOfType(std::string_view type) {
    if (type == "2") return {Value1, Value4};
    return {};
}

template <class Read> void Pass(ImportContext& ctx, Read read) {
    ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
    for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
        walk.Row(r);
        RecordReader record(ctx, r);
        read(record);
    }
}

} // namespace

void Nik4002VN5(ImportContext& ctx) {
    vn::Guarded("Nik4002VN5", ErrNik4002VN5, [&] {
        LeaveOutCutLastLine(ctx, 0, Type);
        LeaveOutOverfullLines(ctx, Type, FieldsOfType);
        LeaveOutSplitNumbers(ctx, Type, NumberCellsOfType);
        Pass(ctx, [](RecordReader& record) { record.KnownPoint(); });
        Pass(ctx, [](RecordReader& record) { record.Record(); });
    });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadNikon400Mode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, ',');
    run.readers.Nik4002VN5(run.ctx);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeNikon400, ReadNikon400Mode, .name = "Nikon 400", .extensions = "400",
                       .families = {rawwords::family::kNikon400});

} // namespace importer
