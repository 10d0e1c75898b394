#pragma once
// One made-up survey written in the instrument makers' published layouts, and
// what an import of it must give.
//
// The survey: station S1 at 2000,5000,100 with an instrument height of 1.500,
// its backsight S2 at 2050,5075,101.250, three shots (101, 102, 103) and a
// coordinated manhole 201. The files are written from the true places (the
// observations are computed here, rounded as each format writes them); the
// rows an import gives are reduced here by the plain formulas (azimuth from
// the backsight, zenith angle, instrument and target heights), apart from the
// program's computations, and each point must come back to the millimetre
// with its level and code, or be named by the import.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/grid/Grid.h"

namespace importer::published {

constexpr double kDegree = std::numbers::pi / 180;
// Observations are written to a second of arc and a millimetre: a place within
// a millimetre of the truth is the truth.
constexpr double kTolerance = 0.0011;

struct Place {
    double e = 0, n = 0;
    std::optional<double> h; // none: the point has no level
};

struct TruePoint {
    std::string name;
    Place place;
    std::string code;
    double target = 0; // target height when observed from S1
};

// What a file of the survey holds beyond the plain survey.
struct Variant {
    std::string name = "plain";
    double levelShift = 0;      // added to every level: -110 puts them all below zero
    double circleOffset = 0;    // degrees: the circle reads azimuth minus this
    bool noLevelOn201 = false;  // the manhole's record gives no level
    bool noTargetOn103 = false; // 103 is observed with no target height word (none: 0)
};

class Survey {
public:
    explicit Survey(Variant variant = {}) : variant_(std::move(variant)) {
        auto at = [&](double e, double n, double h) { return Place{e, n, h + variant_.levelShift}; };
        s1_ = {"S1", at(2000.000, 5000.000, 100.000), "STN", 0};
        s2_ = {"S2", at(2050.000, 5075.000, 101.250), "STN", 1.500};
        shots_ = {{"101", at(2049.029, 5009.806, 100.000), "KERB", 1.300},
                  {"102", at(2010.000, 5030.000, 101.500), "KB 2", 1.300},
                  {"103", at(1985.500, 4990.250, 99.125), "TREE", variant_.noTargetOn103 ? 0.0 : 2.000}};
        manhole_ = {"201", at(2020.500, 5040.250, -2.345), "MH", 0};
        if (variant_.noLevelOn201) manhole_.place.h.reset();
    }

    const Variant& variant() const { return variant_; }
    const TruePoint& S1() const { return s1_; }
    const TruePoint& S2() const { return s2_; }
    const std::vector<TruePoint>& Shots() const { return shots_; }
    const TruePoint& Manhole() const { return manhole_; }
    double InstrumentHeight() const { return 1.500; }

    // The observation of a point from S1: circle reading and zenith angle in
    // degrees, slope distance, as an instrument would give them.
    struct Observation {
        double hz, zenith, slope;
    };
    Observation Observe(const TruePoint& p) const {
        const double de = p.place.e - s1_.place.e, dn = p.place.n - s1_.place.n;
        const double dz = *p.place.h + p.target - (*s1_.place.h + InstrumentHeight());
        const double horizontal = std::hypot(de, dn);
        double hz = std::atan2(de, dn) / kDegree - variant_.circleOffset;
        while (hz < 0) hz += 360;
        while (hz >= 360) hz -= 360;
        return {hz, std::atan2(horizontal, dz) / kDegree, std::hypot(horizontal, dz)};
    }

private:
    Variant variant_;
    TruePoint s1_, s2_, manhole_;
    std::vector<TruePoint> shots_;
};

// Numbers as the files write them (C form whatever the locale).
inline std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Degrees as DDD.MMSS text to whole seconds ("45.3020"), or DDDMMSS digits.
struct Dms {
    long degrees, minutes, seconds;
};
inline Dms ToDms(double degrees) {
    long total = std::lround(degrees * 3600);
    return {total / 3600, total / 60 % 60, total % 60};
}
inline std::string DmsText(double degrees) {
    const Dms d = ToDms(degrees);
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld%02ld", d.degrees, d.minutes, d.seconds);
    return text;
}

// One row of an imported raw grid as the reduction reads it.
struct Row {
    std::string kind, name, code;
    std::optional<double> height;        // label 6: instrument or target height
    std::optional<double> ha, va;        // radians
    std::optional<double> slope, haPlus; // haPlus: a set-up's backsight correction, degrees
    std::optional<double> e, n, h;       // labels 38, 37, 39
    std::optional<std::string> combined; // label "373839"
};

inline std::optional<double> NumberIn(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    return value;
}

// Degrees of DDD.MMSS text, with or without the marks of the program's DMS
// text ("25.12'30\"").
inline double DmsDegrees(std::string text) {
    std::erase(text, '\'');
    std::erase(text, '"');
    const std::size_t point = text.find('.');
    const double whole = std::strtod(text.substr(0, point).c_str(), nullptr);
    std::string rest = point == std::string::npos ? std::string() : text.substr(point + 1);
    rest.resize(std::max<std::size_t>(rest.size(), 4), '0');
    const double minutes = std::strtod(rest.substr(0, 2).c_str(), nullptr);
    const double seconds = std::strtod((rest.substr(2, 2) + "." + rest.substr(4)).c_str(), nullptr);
    return whole + minutes / 60 + seconds / 3600;
}

inline std::vector<Row> RowsOf(const vn::grid::Grid& grid, int first) {
    auto col = [&](const char* key) { return grid.Columns().Index(key); };
    const int name = col("5"), code = col("4"), height = col("6"), ha = col("7"), va = col("8"),
              slope = col("9"), e = col("38"), n = col("37"), h = col("39"), xyz = col("373839"),
              haPlus = col("HA+");
    auto text = [&](int r, int c) {
        return c > 0 && c < grid.Cols() ? grid.TextMatrix(r, c) : std::string();
    };
    auto number = [&](int r, int c) { return NumberIn(text(r, c)); };
    auto radians = [&](int r, int c) -> std::optional<double> {
        if (text(r, c).empty()) return std::nullopt;
        return grid.Cell(vn::grid::CellSetting::Data, r, c).AsNumber();
    };
    std::vector<Row> rows;
    for (int r = first; r < grid.Rows(); ++r) {
        Row row;
        row.kind = grid.TextMatrix(r, 0);
        row.name = text(r, name);
        row.code = text(r, code);
        row.height = number(r, height);
        row.ha = radians(r, ha);
        row.va = radians(r, va);
        row.slope = number(r, slope);
        row.e = number(r, e);
        row.n = number(r, n);
        row.h = number(r, h);
        if (!text(r, xyz).empty()) row.combined = text(r, xyz);
        if (const std::string plus = text(r, haPlus); !plus.empty() && plus != "1")
            row.haPlus = DmsDegrees(plus);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The place a row gives its point by its own coordinates, if any: labels 38,
// 37, 39, else the combined "E,N,H" text (-999 for no level; "0,0,-999", the
// LandScape reader's mark of a point the listing gives no coordinates, for no
// place: its observations place it).
inline std::optional<Place> OwnPlace(const Row& row) {
    if (row.e && row.n) return Place{*row.e, *row.n, row.h};
    if (!row.combined || row.combined->starts_with("0,0,-999")) return std::nullopt;
    std::vector<std::string> fields(1);
    for (char c : *row.combined) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    if (fields.size() < 2) return std::nullopt;
    const auto e = NumberIn(fields[0]), n = NumberIn(fields[1]);
    if (!e || !n) return std::nullopt;
    std::optional<double> h = fields.size() > 2 ? NumberIn(fields[2]) : std::nullopt;
    if (h && *h == -999) h.reset();
    return Place{*e, *n, h};
}

inline bool IsObservation(const Row& row) {
    return row.ha && row.va && row.slope && row.kind != "SETUP";
}

// Each point's places as the rows give them: coordinates where a row carries
// them, and for each observation the place reduced from its set-up (the
// set-up's own coordinates or its station's elsewhere, oriented by its first
// observation of a point whose place is known; an unoriented set-up reads
// azimuths). `known`: places the project holds before the import.
inline std::map<std::string, std::vector<Place>> Reduce(const std::vector<Row>& rows,
                                                        std::map<std::string, Place> known = {}) {
    std::map<std::string, std::vector<Place>> found;
    for (const Row& row : rows)
        if (const std::optional<Place> place = OwnPlace(row); place && !row.name.empty()) {
            found[row.name].push_back(*place);
            known.emplace(row.name, *place);
        }
    for (std::size_t s = 0; s < rows.size(); ++s) {
        if (rows[s].kind != "SETUP") continue;
        const Row& setup = rows[s];
        std::size_t end = s + 1;
        while (end < rows.size() && rows[end].kind != "SETUP" && rows[end].kind != "DATA") ++end;
        const auto station = known.find(setup.name);
        if (station == known.end() || !station->second.h) continue;
        const Place from = station->second;
        const double instrument = setup.height.value_or(0);
        std::optional<double> orientation;
        for (std::size_t r = s + 1; r < end && !orientation; ++r) {
            const Row& row = rows[r];
            const auto target = known.find(row.name);
            if (!row.ha || target == known.end() || row.name == setup.name) continue;
            const double bearing = std::atan2(target->second.e - from.e, target->second.n - from.n);
            orientation = bearing - *row.ha - row.haPlus.value_or(0) * kDegree;
        }
        for (std::size_t r = s + 1; r < end; ++r) {
            const Row& row = rows[r];
            if (!IsObservation(row) || row.name.empty()) continue;
            const double direction = *row.ha + row.haPlus.value_or(0) * kDegree + orientation.value_or(0);
            const double horizontal = *row.slope * std::sin(*row.va);
            found[row.name].push_back(
                {from.e + horizontal * std::sin(direction), from.n + horizontal * std::cos(direction),
                 *from.h + instrument + *row.slope * std::cos(*row.va) - row.height.value_or(0)});
        }
    }
    return found;
}

inline std::string PlaceText(const Place& p) {
    return Fixed(p.e, 3) + "," + Fixed(p.n, 3) + "," + (p.h ? Fixed(*p.h, 3) : std::string("no level"));
}

inline bool SamePlace(const Place& a, const Place& b) {
    if (std::fabs(a.e - b.e) > kTolerance || std::fabs(a.n - b.n) > kTolerance) return false;
    if (a.h.has_value() != b.h.has_value()) return false;
    return !a.h || std::fabs(*a.h - *b.h) <= kTolerance;
}

} // namespace importer::published
