#include "TrimbleDCReader.h"
#include "importer/ModeLoader.h"

#include <map>
#include <set>
#include <vector>

#include "core/NationalGridUnavailable.h"
#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/clsGeodesy.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterAngles.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

constexpr long ErrTrimbleDC2VN5 = 25, ErrDCAngle = 26, ErrDCDist = 27;
constexpr std::size_t kFieldWidth = 16;
constexpr const char* kNoCoordinates = "0.000,0.000,0.000";

// Characters from a 1-based position; shorter (or empty) where the line ends.
std::string_view Chars(std::string_view line, std::size_t from, std::size_t length) {
    return from - 1 < line.size() ? line.substr(from - 1, length) : std::string_view();
}
std::string_view RawField(std::string_view line, int n) {
    return Chars(line, 5 + kFieldWidth * (n - 1), kFieldWidth);
}
std::string Field(std::string_view line, int n) {
    return vb::Trim(RawField(line, n));
}
std::string Fixed3(double value) {
    return Qivutils::Format3DP(value);
}

// The last character a record type needs on its line: the end of the last field
// its rule reads a value from. Types not listed need only their type.
std::size_t NeededLength(std::string_view type) {
    static const std::map<std::string_view, std::size_t> needed = {
        {"D9", 84}, {"79", 84}, {"69", 68}, {"66", 20}, {"67", 20}, {"E0", 20}, {"02", 20},
        {"E1", 52}, {"07", 52}, {"70", 84}, {"77", 20}, {"57", 20}, {"00", 45},
    };
    auto it = needed.find(type);
    return it == needed.end() ? 2 : it->second;
}

// Record types either reader reads or passes over on purpose.
bool IsKnownType(std::string_view type) {
    static const std::set<std::string_view> known = {
        "00", "10", "13", "49", "50", "64", "65", "78", "81", "95", "C8", "D5", "D8", "57", "66", "67",
        "69", "70", "73", "77", "88", "89", "92", "B6", "D9", "79", "E0", "02", "E1", "07", "E2"};
    return known.count(type) > 0;
}

bool IsDatumRecord(std::string_view type) {
    return type == "64" || type == "49" || type == "50" || type == "81" || type == "C8" || type == "65";
}

// Removes the trailing zeros of a value with a decimal point, all of them or all but one.
std::string TrimZeros(std::string value, bool keepOne) {
    if (value.find('.') == std::string::npos) return value;
    std::size_t end = value.find_last_not_of('0') + 1;
    if (keepOne && end < value.size()) ++end;
    return value.substr(0, end);
}

struct StoredCoordinates {
    std::string name, code, east, north, height; // height "" : no level

    // The combined coordinate text "E,N,H" (no level: "E,N,").
    std::string Text() const { return east + "," + north + "," + height; }
};

// Why a GPS position has no grid coordinates, from the geodesy class's status.
std::string GeodesyReason(int status) {
    switch (status) {
    case clsGeodesy::kNoEllipsoid:
    case clsGeodesy::kNoProjection:
        return "the file has no site calibration";
    case vn::kNationalGridNotAvailable:
        return "the job asks for the national grid or a geoid model, which is not available here";
    case clsGeodesy::kNotFinite:
    case clsGeodesy::kOutOfRange:
        return "its position is not a valid ETRS89 position";
    default:
        return "the geodesy gave status " + std::to_string(status);
    }
}

class DCReader {
public:
    DCReader(ImportContext& ctx, bool datum) : ctx_(ctx), datum_(datum) {}

    void Read() {
        first_ = ctx_.out.CurrentRow();
        const int rows = ctx_.grdIN.Cols() > 0 ? ctx_.grdIN.Rows() : 0;
        if (datum_)
            for (int r = 0; r < rows; ++r)
                if (IsDatumRecord(Chars(line(r), 1, 2)))
                    geodesy_.SetuserDatumFromDCFile(std::string(line(r)));
        ProgressWalk walk(ctx_.bar, rows);
        for (row_ = 0; row_ < rows; ++row_) {
            walk.Row(row_);
            record(line(row_));
        }
        last_ = ctx_.out.CurrentRow();
        attachStoredCoordinates();
    }

private:
    std::string_view line(int r) const { return ctx_.grdIN.TextView(r, 0); }

    void item(const char* label, std::string value) {
        std::string key = label;
        ctx_.out.AddDataItem(key, value);
    }
    void point(std::string name, std::string code) { ctx_.out.AddPoint(name, code); }
    void ro(std::string name, std::string code) { ctx_.out.AddRO(name, code); }
    void kind(const char* text) { ctx_.out.grid().SetTextMatrix(ctx_.out.CurrentRow(), 0, text); }
    void rawData(std::string h, std::string v, std::string s, std::string t) {
        ctx_.out.AddRawData(h, v, s, t);
    }
    void coords(std::string e, std::string n, std::string z) { ctx_.out.AddCoords(e, n, z); }

    // A number field: the number, or nothing (with a warning) when it holds other text.
    std::optional<double> number(std::string_view name, const std::string& text) {
        std::string value = text;
        OptionalNumber(ctx_, row_, name, value);
        if (value.empty()) return std::nullopt;
        return ImporterVal(value);
    }

    bool soundRecord(std::string_view text, std::string_view type) {
        if (vb::Trim(text).empty()) return false;
        if (!IsKnownType(type)) {
            if (unknownTypes_.insert(std::string(type)).second)
                WarnAtRow(ctx_, row_,
                          "the record type " + Quoted(type) + " is not known; its records are left out");
            return false;
        }
        const std::size_t needed = NeededLength(type);
        if (text.size() < needed) {
            WarnAtRow(ctx_, row_,
                      "the " + Quoted(type) + " record is cut short at character " +
                          std::to_string(text.size()) + " (it needs " + std::to_string(needed) +
                          "); it is left out");
            return false;
        }
        return true;
    }

    void record(std::string_view text) {
        const std::string type(Chars(text, 1, 2));
        if (!soundRecord(text, type)) return;
        if (type == "00")
            header(text);
        else if (type == "10")
            item("50", Field(text, 1));
        else if (type == "13")
            note(text);
        else if (type == "57" && datum_)
            antenna_ = number("antenna height", Field(text, 1)).value_or(0);
        else if (type == "66")
            gpsPosition(text);
        else if (type == "67")
            gpsVector(text);
        else if (type == "69")
            storeCoordinates(text);
        else if (type == "70" && datum_)
            azimuth(text);
        else if (type == "73")
            gpsSetup(text);
        else if (type == "77")
            target(text);
        else if (type == "88" || type == "89" || type == "92")
            attribute(text, type);
        else if (type == "B6")
            item("4", vb::Trim(Chars(text, 5, 100)));
        else if (type == "D9" || type == "79")
            observation(text);
        else if (type == "E0" || type == "02")
            station(text, type == "02" ? 5 : 2);
        else if (type == "E1" || type == "07")
            backsight(text);
        else if (type == "E2" && datum_)
            heightOffset_ = ImporterVal(Chars(text, 99, kFieldWidth));
    }

    // The header's units (1 degrees, 2 gons, 4 mils; 1 metres) and coordinate
    // order (2: east first). A unit the readers do not take is named: the
    // angles or distances in it are left out.
    void header(std::string_view text) {
        if (text[44] == '2') eastFirst_ = true;
        angleUnit_ = static_cast<int>(ImporterVal(text.substr(40, 1)));
        distanceUnit_ = static_cast<int>(ImporterVal(text.substr(41, 1)));
        if (angleUnit_ != 1 && angleUnit_ != 2 && angleUnit_ != 4)
            WarnAtRow(ctx_, row_,
                      "the angle unit " + Quoted(text.substr(40, 1)) +
                          " is none of degrees (1), gons (2) and mils (4); the file's angles are left out");
        if (distanceUnit_ != 1)
            WarnAtRow(ctx_, row_,
                      "the distance unit " + Quoted(text.substr(41, 1)) +
                          " is not metres (1); the file's slope distances are left out");
    }

    void note(std::string_view text) {
        std::string remark = vb::Trim(Chars(text, 5, 60));
        ctx_.out.AddRemark(remark);
        if (Chars(text, 5, 7) == "Deleted") ctx_.out.MarkRowDeleted();
    }

    // The grid position of the geodesy's current point, or a warning naming why not.
    bool grid(double& e, double& n, double& h, int status) {
        if (status == 0) status = geodesy_.GetGrid(e, n, h);
        if (status == 0) return true;
        WarnAtRow(ctx_, row_, "the GPS record has no grid coordinates: " + GeodesyReason(status));
        return status == clsGeodesy::kBeyondSeriesRange;
    }

    void gpsPosition(std::string_view text) {
        if (!datum_) {
            std::string name = Field(text, 1), code = Field(text, 5);
            ctx_.out.AddStnInfo(name, code);
            kind("GPSSTNINFO");
            return;
        }
        point(Field(text, 1), Field(text, 5));
        std::optional<double> lat = number("latitude", Field(text, 2)),
                              lon = number("longitude", Field(text, 3)),
                              ht = number("height", Field(text, 4));
        if (!lat || !lon || !ht) return;
        int status = geodesy_.SetETRS89Geodetic(*lat, *lon, *ht);
        if (status == 0) status = geodesy_.GetGPSXYZ(base_[0], base_[1], base_[2]);
        double e = 0, n = 0, h = 0;
        if (grid(e, n, h, status)) coords(Fixed3(e), Fixed3(n), Fixed3(h - heightOffset_ - antenna_));
    }

    void gpsVector(std::string_view text) {
        if (!datum_) {
            if (controlPending_)
                ro(Field(text, 1), Field(text, 5)), kind("GPSCONTROL");
            else
                point(Field(text, 1), Field(text, 5)), kind("GPS");
            controlPending_ = false;
            return;
        }
        point(Field(text, 1), Field(text, 5));
        std::optional<double> dx = number("delta X", Field(text, 2)), dy = number("delta Y", Field(text, 3)),
                              dz = number("delta Z", Field(text, 4));
        if (!dx || !dy || !dz) return;
        double e = 0, n = 0, h = 0;
        if (!grid(e, n, h, geodesy_.SetETRS89Cartesian(base_[0] + *dx, base_[1] + *dy, base_[2] + *dz)))
            return;
        const double height = ImporterVal(Fixed3(h)) + baseAntenna_ - antenna_ - heightOffset_;
        coords(Fixed3(e), Fixed3(n), vb::NumberText(height));
    }

    // Stored coordinates are kept whole or not at all (named): never a point at
    // a height of 0 for a height that was not read. A point without an
    // elevation is kept without a level, as the collector keeps it.
    void storeCoordinates(std::string_view text) {
        if (datum_ && row_ + 1 < ctx_.grdIN.Rows() && Chars(line(row_ + 1), 5, 7) == "Deleted") return;
        std::string east = Field(text, eastFirst_ ? 2 : 3), north = Field(text, eastFirst_ ? 3 : 2),
                    height = Field(text, 4);
        if (!SoundNumbers(ctx_, row_, {{"easting", east}, {"northing", north}, {"height", height, false}}))
            return;
        stored_.push_back({Field(text, 1), Field(text, 5), Fixed3(ImporterVal(east)),
                           Fixed3(ImporterVal(north)),
                           height.empty() ? std::string() : Fixed3(ImporterVal(height))});
    }

    void azimuth(std::string_view text) {
        std::string angle = DCAngle(Field(text, 5), angleUnit_);
        if (angle.empty()) return;
        ro(Field(text, 2), "");
        item("21", angle);
    }

    void gpsSetup(std::string_view text) {
        if (datum_) {
            baseAntenna_ = antenna_;
            return;
        }
        std::string name = Field(text, 1), height = "0", code;
        ctx_.out.AddSetup(name, height, code);
        kind("GPSSETUP");
        controlPending_ = true;
    }

    // The target height holds for the observations after it, up to the next
    // target record: the collector writes one when the height changes. A
    // target height not read whole: the observations that would take it are
    // left out until the next one is given.
    void target(std::string_view text) {
        std::string height = Field(text, 1);
        targetRefused_ = !SoundNumbers(
            ctx_, row_, {{"target height", height, false}, {"prism constant", Field(text, 2), false}});
        if (targetRefused_) return;
        if (datum_)
            targetHeight_ = height.empty() ? std::string() : Fixed3(ImporterVal(height));
        else
            targetHeight_ = height.empty() ? std::string() : std::string(RawField(text, 1));
        prismConstant_ = ImporterVal(Field(text, 2)) * 0.001;
    }

    void attribute(std::string_view text, std::string_view type) {
        const std::size_t width = type == "88" ? 16 : type == "89" ? 100 : 20;
        const std::string name = vb::Trim(Chars(text, 5, 20));
        std::string value = vb::Trim(Chars(text, 25, width));
        if (type == "88") {
            if (value.empty()) return;
            value = TrimZeros(value, datum_);
        } else if (type == "89") {
            value = "\"" + value + "\"";
        }
        item("0", name + ":" + value);
    }

    // An observation is read whole or left out, named: its angles, and its
    // distance where it has one (a record of angles alone is one).
    void observation(std::string_view text) {
        std::string slope = Field(text, 3);
        const std::string vertical = Field(text, 4), horizontal = Field(text, 5);
        if (!SoundObservation(ctx_, row_, Sighting::Control, horizontal, vertical, slope, {})) return;
        if (targetRefused_)
            return WarnAtRow(ctx_, row_,
                             "the target height given before it was not read; the line is left out");
        point(Field(text, 2), Field(text, 6));
        slope = DCDist(slope, distanceUnit_);
        if (!slope.empty()) slope = Fixed3(ImporterVal(slope) + prismConstant_);
        rawData(angle(horizontal), angle(vertical), slope, targetHeight_);
    }

    std::string angle(const std::string& text) {
        return text.empty() ? std::string() : DCAngle(text, angleUnit_);
    }

    // A set-up whose height is not read whole cannot be placed: it is left out
    // with its observations. An empty height is none, not 0. The station record
    // of the v10 layout ("02") holds the height in its fifth field, after the
    // unused northing, easting and elevation; the V10-70 one ("E0") in its second.
    void station(std::string_view text, int heightField) {
        std::string name = Field(text, 1), height = Field(text, heightField), code;
        if (!RequireName(ctx_, row_, "station", name) ||
            !SoundNumbers(ctx_, row_, {{"instrument height", height, false}}))
            return ctx_.out.LeaveOutSetup();
        if (datum_ && !height.empty()) height = Fixed3(ImporterVal(height));
        ctx_.out.AddSetup(name, height, code);
    }

    void backsight(std::string_view text) {
        std::string h = Field(text, 4), v;
        if (h.empty()) h = Field(text, 5), v = "270";
        if (h.empty() || !SoundNumbers(ctx_, row_, {{"backsight angle", h}})) return;
        ro(Field(text, 2), "");
        rawData(DCAngle(h, angleUnit_), v, "", "");
    }

    // The stored coordinates onto the rows of this load that carry their points:
    // a station's row (set-up, backsight, station information) takes them as
    // its position (38, 37, 39), which the computations hold it at; a shot's
    // row as its coordinate text. The first record of a point wins. Stored
    // points no row carries come in as points of their own.
    void attachStoredCoordinates() {
        vn::grid::Grid& out = ctx_.out.grid();
        std::vector<const StoredCoordinates*> missing;
        for (std::size_t i = 0; i < stored_.size(); ++i) {
            const StoredCoordinates& s = stored_[i];
            if (s.name.empty() || s.Text() == kNoCoordinates) continue;
            int r = out.FindRow(s.name, first_ + 1, 1, true, true);
            if (r < 0 || r > last_) missing.push_back(&s);
            while (r > first_ && r <= last_) {
                ctx_.out.SetCurrentRow(r);
                attach(r, s);
                r = r + 1 < out.Rows() ? out.FindRow(s.name, r + 1, 1, true, true) : -1;
            }
            for (std::size_t j = i + 1; j < stored_.size(); ++j)
                if (stored_[j].name == s.name) stored_[j].name.clear();
        }
        ctx_.out.SetCurrentRow(last_);
        for (const StoredCoordinates* s : missing) {
            point(s->name, s->code);
            item("373839", s->Text());
        }
    }

    void attach(int row, const StoredCoordinates& s) {
        const std::string_view kind = ctx_.out.grid().TextView(row, 0);
        if (kind.empty() || kind.starts_with("GPS") || kind == "DATA") return item("373839", s.Text());
        coords(s.east, s.north, s.height);
    }

    ImportContext& ctx_;
    const bool datum_;
    int row_ = 0, first_ = 0, last_ = 0;
    int angleUnit_ = 0, distanceUnit_ = 0;
    bool eastFirst_ = false, controlPending_ = false, targetRefused_ = false;
    std::string targetHeight_;
    double prismConstant_ = 0, antenna_ = 0, baseAntenna_ = 0, heightOffset_ = 0;
    double base_[3] = {0, 0, 0};
    std::vector<StoredCoordinates> stored_;
    std::set<std::string> unknownTypes_;
    clsGeodesy geodesy_;
};

} // namespace

std::string DCAngle(const std::string& text, int unit) {
    return vn::Guarded("DCAngle", ErrDCAngle, [&] {
        double value = ImporterVal(text);
        if (unit == 1) return Qivutils::RadToDMS(value * kLegacyPi / 180.0);
        if (unit == 2) return Qivutils::RadToDMS(value * kLegacyPi / 200.0);
        if (unit == 4) return Qivutils::RadToDMS(value * kLegacyPi / 3200.0);
        return std::string();
    });
}

std::string DCDist(const std::string& text, int unit) {
    return vn::Guarded("DCDist", ErrDCDist, [&] {
        return !text.empty() && unit == 1 ? Fixed3(ImporterVal(text)) : std::string();
    });
}

void TrimbleDC2VN5(ImportContext& ctx) {
    vn::Guarded("TrimbleDC2VN5", ErrTrimbleDC2VN5, [&] { DCReader(ctx, true).Read(); });
}

void OldTrimbleDC2VN5(ImportContext& ctx) {
    vn::Guarded("OldTrimbleDC2VN5", ErrTrimbleDC2VN5, [&] { DCReader(ctx, false).Read(); });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

void ReadOldTrimbleDCMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.OldTrimbleDC2VN5(run.ctx);
}

void ReadTrimbleDCMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.TrimbleDC2VN5(run.ctx);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeOldTrimbleDC, ReadOldTrimbleDCMode, "Trimble DC (Old)");
IMPORTER_REGISTER_MODE(ModeTrimbleDC, ReadTrimbleDCMode, "Trimble DC", "dc");

} // namespace importer
