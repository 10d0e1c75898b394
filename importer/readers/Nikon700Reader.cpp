#include "Nikon700Reader.h"
#include "importer/ModeLoader.h"

#include <algorithm>
#include <set>

#include "core/QivAngles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"
#include "rawwords/NikonRecord.h"

namespace importer {

namespace {

constexpr char kCp1252SmallOSlash = '\xF8';
constexpr double kGonsPerCircle = 400;
// Degrees in a radian as the old gon conversion had it.
constexpr double kGonDegreesPerRadian = 57.2957795130823;

// The columns of east and north in coordinate records; a "Coord Order" comment
// naming NEZ puts north first.
struct CoordinateColumns {
    int east = 3, north = 4;
    void NorthFirst() {
        east = 4;
        north = 3;
    }
};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// One row of the input grid as a Nikon 700 record.
class Record {
public:
    Record(ImportContext& ctx, int row) : ctx_(ctx), row_(row) {}

    std::string_view Cell(int c) const { return CellAt(ctx_.grdIN, row_, c); }
    std::string Text(int c) const { return std::string(Cell(c)); }
    std::string_view Kind() const { return Cell(0); }
    int row() const { return row_; }
    ImportContext& ctx() const { return ctx_; }
    RawGridWriter& out() const { return ctx_.out; }

    bool Named(int c, std::string_view name) const { return RequireName(ctx_, row_, name, Cell(c)); }
    // A cell that should hold a number: "" with a warning when it does not.
    std::string Value(int c, std::string_view name) const {
        std::string text = Text(c);
        OptionalNumber(ctx_, row_, name, text);
        return text;
    }
    // Cell `first`, then "," and each non-empty cell after it.
    std::string JoinedFrom(int first) const {
        std::string joined = Text(first);
        for (int c = first + 1; c < ctx_.grdIN.Cols(); ++c)
            if (!Cell(c).empty()) joined.append(",").append(Cell(c));
        return joined;
    }
    std::string CoordinateText(const CoordinateColumns& columns) const {
        return Text(columns.east) + "," + Text(columns.north) + "," + Text(5);
    }
    // The code of a coordinate record: its last field in the published layout
    // ("MP,S1,,5000.000,2000.000,100.000,STN", the point id before the
    // numbers), else the field after the point ("MP,P1,CODE,100,200,10").
    std::string CoordinateCode() const { return Cell(6).empty() ? Text(2) : Text(6); }

    void Item(const char* label, std::string value) const {
        std::string key = label;
        ctx_.out.AddDataItem(key, value);
    }
    // Starts a row of the kind the adder makes, with the point in cell `pointCell`.
    template <class Adder> bool Start(Adder add, int pointCell, std::string code = {}) const {
        if (!Named(pointCell, "point")) return false;
        std::string point = Text(pointCell);
        (ctx_.out.*add)(point, code);
        return true;
    }
    // The control row of a set-up's backsight point (cell 3); false when the
    // set-up names none (a station oriented by its azimuth alone: "ST,1,,,,1.430,
    // 0.0000,0.0000").
    bool Backsight() const {
        if (Cell(3).empty()) return false;
        std::string point = Text(3), noCode;
        ctx_.out.AddRO(point, noCode);
        return true;
    }
    // A coordinate row of the kind the adder makes, the point in cell 1 and its
    // code; nothing (the line named) when the point or a coordinate is missing or
    // not wholly a number (the height may be empty).
    template <class Adder> void CoordinateRow(Adder add, const CoordinateColumns& columns) const {
        if (!Named(1, "point") ||
            !SoundNumbers(
                ctx_, row_,
                {{"east", Cell(columns.east)}, {"north", Cell(columns.north)}, {"height", Cell(5), false}}))
            return;
        Start(add, 1, CoordinateCode());
        std::string e = Text(columns.east), n = Text(columns.north), z = Text(5);
        ctx_.out.AddCoords(e, n, z);
    }
    // An observation row of the kind the adder makes: the point in cell
    // `pointCell`, its code and the measurements in cells h, v, slope and target;
    // nothing (the line named) when the point or a measurement it needs is
    // missing or a measurement is not wholly a number, or its set-up was left out.
    struct Cells {
        int h, v, slope, target;
    };
    template <class Adder>
    void Observation(Adder add, Sighting sighting, int pointCell, std::string code, Cells cells,
                     bool gons = false) const {
        if (ObservationUnderLeftOutSetup(ctx_, row_) || !Named(pointCell, "point") ||
            !SoundObservation(ctx_, row_, sighting, Cell(cells.h), Cell(cells.v), Cell(cells.slope),
                              Cell(cells.target)))
            return;
        Start(add, pointCell, std::move(code));
        std::string horizontal = Angle(cells.h, gons), vertical = Angle(cells.v, gons);
        std::string distance = Text(cells.slope), height = Text(cells.target);
        ctx_.out.AddRawData(horizontal, vertical, distance, height);
    }
    std::string Angle(int c, bool gons) const {
        std::string text = Text(c);
        return gons && !text.empty() ? Qivutils::RadToDMS(GONSasRads(text)) : text;
    }
    std::string Angle(int c, std::string_view name, bool gons) const {
        std::string text = Value(c, name);
        return gons && !text.empty() ? Qivutils::RadToDMS(GONSasRads(text)) : text;
    }

private:
    ImportContext& ctx_;
    int row_;
};

using Adder = void (RawGridWriter::*)(std::string&, std::string&);
constexpr Adder kPoint = &RawGridWriter::AddPoint;
constexpr Adder kControl = &RawGridWriter::AddRO;
constexpr Adder kStationInfo = &RawGridWriter::AddStnInfo;

bool IsKnownPoint(std::string_view kind) {
    return kind == "MC" || kind == "MP" || kind == "UP";
}

void KnownPoint(const Record& record, const CoordinateColumns& columns) {
    record.CoordinateRow(kStationInfo, columns);
}

// The points the file's set-ups occupy or sight as control (ST stations and
// backsights, F1 and CP targets): their coordinate records are stations; any
// other coordinate record is a coordinated point with its code, which the
// drawing shows by its code even when the file holds no set-up.
std::set<std::string> StationsOf(const vn::grid::Grid& in) {
    std::set<std::string> stations;
    for (int r = 0; r < in.Rows(); ++r) {
        const std::string_view kind = CellAt(in, r, 0);
        if (kind == "ST") stations.insert(std::string(CellAt(in, r, 3)));
        if (kind == "ST" || kind == "F1" || kind == "CP") stations.insert(std::string(CellAt(in, r, 1)));
    }
    stations.erase(std::string());
    return stations;
}

// A known point (MC, MP, UP): a station where the file occupies or sights it,
// else a coordinated point.
void KnownPoint(const Record& record, const CoordinateColumns& columns,
                const std::set<std::string>& stations) {
    if (stations.count(record.Text(1)))
        KnownPoint(record, columns);
    else
        record.CoordinateRow(kPoint, columns);
}

constexpr Record::Cells kCells2345 = {4, 5, 3, 2}, kCells3456 = {5, 6, 4, 3};

// The cells of a record's numbers, as a decimal comma would split them. The
// records' field counts vary in real files (a coordinate record holds a point
// id and a code after its numbers in the published layout, "MP,S1,,5000.000,
// 2000.000,100.000,STN", or its code in cell 2 and none after), so a split is
// told from the fields themselves: a whole number followed by a field of
// digits alone. Where a time or a code follows the numbers, the record is taken
// as split only when a number stands there: the numbers were pushed on by one
// (a coordinate record of whole metres, "MP,P1,CODE,100,200,10", stays whole).
NumberCells NumberCellsOf700(std::string_view kind) {
    if (kind == "SS" || kind == "F1") return {2, 5, true};
    if (kind == "SO" || kind == "CP") return {3, 6, true};
    if (kind == "ST") return {5, 7};
    if (IsKnownPoint(kind) || kind == "UC" || kind == "RE" || kind == "CC") return {3, 5, true};
    return {};
}

// An observation record with an empty field after its point id, its time one
// field further on, is read by its fields: the empty field goes. One whose
// fields cannot tell it is named and left out (rawwords/NikonRecord.h).
void ReadObservationsByTheirFields(ImportContext& ctx) {
    vn::grid::Grid& in = ctx.grdIN;
    for (int r = 0; r < in.Rows(); ++r) {
        const std::string_view kind = CellAt(in, r, 0);
        if (kind != "SS" && kind != "F1") continue;
        switch (rawwords::NikonObservationFields([&](int c) { return CellAt(in, r, c); })) {
        case rawwords::NikonObservationLayout::OneMoreAfterId:
            for (int c = 2; c + 1 < in.Cols(); ++c) in.SetTextMatrix(r, c, CellText(in, r, c + 1));
            in.SetTextMatrix(r, in.Cols() - 1, "");
            break;
        case rawwords::NikonObservationLayout::Doubtful:
            WarnAtRow(ctx, r, rawwords::kNikonDoubtfulRecord);
            LeaveOutLine(ctx, r);
            break;
        default:
            break;
        }
    }
}

// Lines whose numbers a decimal comma split, and 1 MB of junk on one line, are
// named and left out before the passes.
void LeaveOutBadLines(ImportContext& ctx) {
    LeaveOutCutLastLine(ctx, 0, 0);
    LeaveOutOverlongLines(ctx);
    ReadObservationsByTheirFields(ctx);
    LeaveOutSplitNumbers(ctx, 0, NumberCellsOf700);
}

// An "Angle Units:" comment naming gons: the instrument wrote its angles in
// gons, which the raw grid's degrees-minutes-seconds text would misread.
bool IsGonUnits(std::string_view comment) {
    return Contains(vb::UCase(comment), "GONS");
}

bool IsCoordOrderNez(std::string_view comment) {
    return comment.substr(0, 12) == "Coord Order:" && Contains(comment, "NEZ");
}

// The observations pass of FM7002VN5, with its resection state.
class ObservationPass {
public:
    ObservationPass(ImportContext& ctx, CoordinateColumns columns) : ctx_(ctx), columns_(columns) {}

    void Run() {
        ProgressWalk walk(ctx_.bar, ctx_.grdIN.Rows());
        for (int r = 0; r < ctx_.grdIN.Rows(); ++r) {
            walk.Row(r);
            r = Read(Record(ctx_, r));
        }
    }

private:
    // Reads the record; returns the row the pass goes on after.
    int Read(const Record& record) {
        if (const auto leftOut = ctx_.linesLeftOut.find(record.row());
            leftOut != ctx_.linesLeftOut.end() && leftOut->second == "ST")
            return LeaveOutSetup(record);
        const std::string_view kind = record.Kind();
        if (kind == "SS") {
            record.Observation(kPoint, Sighting::Shot, 1, record.JoinedFrom(7), kCells2345, gons_);
        } else if (kind == "CO") {
            Comment(record);
        } else if (kind == "RE") {
            Resection(record);
        } else if (kind == "ST") {
            return Setup(record);
        } else if (kind == "F1") {
            if (!inResection_) record.Observation(kControl, Sighting::Control, 1, {}, kCells2345, gons_);
        } else if (kind == "CP") {
            record.Observation(kControl, Sighting::Control, 1, {}, kCells3456, gons_);
        } else if (kind == "CC") {
            record.CoordinateRow(kPoint, columns_);
        } else if (kind == "SO") {
            record.Observation(kPoint, Sighting::Shot, 1, record.Text(8), kCells3456, gons_);
        }
        return record.row();
    }

    // A resection's coordinates go to the set-up that follows it; a resection
    // point recorded on its own is a known point, as the other coordinate
    // records are. A block read again after its set-up does not add it twice.
    void Resection(const Record& record) {
        if (inResection_) {
            resectionCoordinates_ = record.CoordinateText(columns_);
            resectionRows_.insert(record.row());
        } else if (!resectionRows_.count(record.row())) {
            KnownPoint(record, columns_, StationsOf(ctx_.grdIN));
        }
    }

    void Comment(const Record& record) {
        const std::string_view comment = record.Cell(1);
        if (comment == "Start of 3-Pt Resection" || comment == "Start of Resection" ||
            comment == "Start of 2-Pt Resection") {
            resectionStart_ = record.row();
            inResection_ = true;
        } else if (comment.substr(0, 12) == "Angle Units:") {
            gons_ = IsGonUnits(comment);
        } else if (comment.substr(0, 12) == "Coord Order:") {
            if (Contains(comment, "NEZ")) columns_.NorthFirst();
        } else if (std::string remark = record.JoinedFrom(1); !remark.empty()) {
            record.out().AddRemark(remark);
        }
    }

    int Setup(const Record& record) {
        if (!record.Named(1, "station")) return LeaveOutSetup(record);
        const bool backsight = !inResection_ && !record.Cell(3).empty();
        if (!SoundNumbers(ctx_, record.row(),
                          {{"instrument height", record.Cell(5)},
                           {"backsight angle", record.Cell(record.Cell(7).empty() ? 6 : 7), backsight}}))
            return LeaveOutSetup(record);
        std::string station = record.Text(1), height = record.Text(5), noCode;
        record.out().AddSetup(station, height, noCode);
        if (inResection_) {
            if (resectionCoordinates_.size() >= 3) record.Item("373839", resectionCoordinates_);
            inResection_ = false;
            return resectionStart_; // the block is read again as observations of this set-up
        }
        // The circle reading on the backsight: the station record's last field
        // in the published layout (after the backsight's azimuth), else its sixth.
        if (record.Backsight()) record.Item("7", record.Angle(record.Cell(7).empty() ? 6 : 7, gons_));
        const int next = record.row() + 1;
        const bool backsightShot = next < ctx_.grdIN.Rows() && CellAt(ctx_.grdIN, next, 0) == "F1" &&
                                   CellAt(ctx_.grdIN, next, 4) == "0.0000";
        return backsightShot ? next : record.row();
    }

    // A set-up that cannot be placed: its observations cannot be either.
    int LeaveOutSetup(const Record& record) {
        LeaveOutSetupAt(ctx_, record.row());
        inResection_ = false;
        return record.row();
    }

    ImportContext& ctx_;
    CoordinateColumns columns_;
    bool inResection_ = false;
    bool gons_ = false; // the angles are in gons ("Angle Units: Gons"): written as degrees
    int resectionStart_ = 0;
    std::string resectionCoordinates_;
    std::set<int> resectionRows_; // the resection records a set-up took its coordinates from
};

void FindAndAddNextSetupInfo(ImportContext& ctx, int row) {
    vn::Guarded("FindAndAddNextSetupInfo", ErrFindAndAddNextSetupInfo, [&] {
        for (int r = row + 1; r < ctx.grdIN.Rows(); ++r) {
            if (CellAt(ctx.grdIN, r, 0) != "ST") continue;
            const Record record(ctx, r);
            if (!record.Named(1, "station")) return;
            std::string station = record.Text(1), height = record.Text(5), noCode;
            ctx.out.AddSetup(station, height, noCode);
            record.Backsight();
            return;
        }
    });
}

// The mean backsight observation of the comments after a set-up
// ("-->BS/RO MEAN:...:HA:VA:SD...:HT", "ø" for a decimal point), as a control shot.
void AddControlShotFromComment(ImportContext& ctx, int row, std::string point) {
    vn::Guarded("AddControlShotFromComment", ErrAddControlShotFromComment, [&] {
        for (int r = row + 1; r < ctx.grdIN.Rows(); ++r) {
            if (CellAt(ctx.grdIN, r, 0) != "CO") return;
            std::string comment = CellText(ctx.grdIN, r, 1);
            if (vb::UCase(std::string_view(comment).substr(0, 13)) != "-->BS/RO MEAN") continue;
            std::replace(comment.begin(), comment.end(), kCp1252SmallOSlash, '.');
            auto field = [&](int n) { return Qivutils::GetField(n, comment, ":"); };
            const std::string distance = field(4);
            if (distance.size() < 2) {
                WarnAtRow(ctx, r, "the mean observation has no slope distance; it is left out");
                return;
            }
            std::string h = field(2).substr(0, 10), v = field(3).substr(0, 10),
                        slope = distance.substr(0, distance.size() - 2), target = field(5), noCode;
            ctx.out.AddRO(point, noCode);
            ctx.out.AddRawData(h, v, slope, target);
            return;
        }
    });
}

// One record of Read700file.
void ReadOne(const Record& record, CoordinateColumns& columns, bool& gons) {
    const std::string_view kind = record.Kind();
    if (IsKnownPoint(kind) || kind == "UC" || kind == "RE") {
        KnownPoint(record, columns);
    } else if (kind == "CC") {
        record.CoordinateRow(kPoint, columns);
    } else if (kind == "ST") {
        if (!record.Named(1, "station")) return;
        std::string backsight = record.Text(6);
        if (const std::size_t blank = backsight.find(' '); blank != std::string::npos && blank > 0)
            backsight.resize(blank);
        if (gons && !backsight.empty()) backsight = Qivutils::RadToDMS(GONSasRads(backsight));
        std::string station = record.Text(1), height = record.Text(5), noCode, none1, none2, none3;
        record.out().AddSetup(station, height, noCode);
        if (!record.Backsight()) return;
        record.out().AddRawData(backsight, none1, none2, none3);
        record.Item("21", record.Angle(7, "reference angle", gons));
        AddControlShotFromComment(record.ctx(), record.row(), record.Text(3));
    } else if (kind == "F1") {
        record.Observation(kControl, Sighting::Control, 1, {}, kCells2345, gons);
    } else if (kind == "SO") {
        record.Observation(kPoint, Sighting::Shot, 1, record.Text(8), kCells3456, gons);
    } else if (kind == "SS") {
        if (record.Cell(4).starts_with('-') || record.Cell(4).starts_with('+')) return;
        record.Observation(kPoint, Sighting::Shot, 1, record.Text(7), kCells2345, gons);
    } else if (kind == "CP") {
        record.Observation(kControl, Sighting::Control, 1, {}, kCells3456, gons);
    } else if (kind == "CO") {
        const std::string comment = vb::UCase(record.Cell(1));
        if (Contains(comment, "GONS") && Contains(comment, "ANGLE UNITS")) gons = true;
        if (Contains(comment, "NEZ") && Contains(comment, "COORD ORDER")) columns.NorthFirst();
        if (Contains(comment, "START OF RESECTION")) FindAndAddNextSetupInfo(record.ctx(), record.row());
    }
}

} // namespace

double GONSasRads(std::string_view text) {
    return vn::Guarded("GONSasRads", ErrGONSasRads,
                       [&] { return ImporterVal(text) / kGonsPerCircle * 360 / kGonDegreesPerRadian; });
}

void FM7002VN5(ImportContext& ctx) {
    vn::Guarded("FM7002VN5", ErrFM7002VN5, [&] {
        // Taken before bad lines are left out: a set-up left out still names its station.
        const std::set<std::string> stations = StationsOf(ctx.grdIN);
        LeaveOutBadLines(ctx);
        CoordinateColumns columns;
        ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
        for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
            walk.Row(r);
            const Record record(ctx, r);
            if (record.Kind() == "CO" && IsCoordOrderNez(record.Cell(1)))
                columns.NorthFirst();
            else if (IsKnownPoint(record.Kind()))
                KnownPoint(record, columns, stations);
        }
        ObservationPass(ctx, columns).Run();
    });
}

void Read700file(ImportContext& ctx) {
    vn::Guarded("Read700file", ErrRead700file, [&] {
        LeaveOutBadLines(ctx);
        CoordinateColumns columns;
        bool gons = false;
        ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
        for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
            walk.Row(r);
            ReadOne(Record(ctx, r), columns, gons);
        }
    });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadNikon700Mode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, ',');
    run.readers.FM7002VN5(run.ctx);
}

// Every line of a Nikon raw file is a record: a two-character tag and a comma.
bool LooksLikeNikon700(std::string_view head) {
    const std::string_view line = rawwords::FirstTextLine(head);
    return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' && line[2] == ',';
}

} // namespace

IMPORTER_REGISTER_MODE(ModeNikon700, ReadNikon700Mode, .name = "Nikon 700", .extensions = "700;70c",
                       .sniff = LooksLikeNikon700, .families = {rawwords::family::kNikonRaw});

} // namespace importer
