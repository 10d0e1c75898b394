/*
 * Brings two sources to one form and lists how they differ: FromJob parses the job text a test
 * expects, FromRows walks the rows of an imported grid, and Differences holds the second against
 * the first. Both builders go through their input in order and carry the current set-up along, so
 * an observation belongs to the last set-up before it. Lengths stay in metres and angles end in
 * degrees on both sides, which lets one pair of tolerances serve every comparison. An empty result
 * from Differences means agreement.
 */
#pragma once
// What a survey file says, record by record, and what an import of it gives,
// in one form to compare value by value: each set-up with its instrument
// height, each observation with its set-up, target height, angles, distance
// and code, and each point's places with their levels (or none) and codes.
// A set-up's coordinates are its station's place, whether a reader writes them
// on the set-up or as the station's own record.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::sound {

using published::Place;

// An empty optional means the value was not given, which is kept apart from a zero.
struct Observation {
    std::string setup, name, code;
    std::optional<double> target, ha, va, sd; // metres, degrees, degrees, metres
};

struct PointRecord {
    Place place;
    std::string code;
};

// Set-ups keep their order because they are compared by index. A point name may hold several
// places, and a name gets an entry only together with its first record, so no list in the map is
// empty.
struct Records {
    std::vector<std::pair<std::string, std::optional<double>>> setups; // station, instrument height
    std::vector<Observation> observations;
    std::map<std::string, std::vector<PointRecord>> points;
};

// Angles to a second of arc, lengths and places to half a millimetre.
constexpr double kSecond = 1.0 / 3600, kLength = 0.0005;

// Two missing values agree, but a missing one never agrees with a given one, not even with zero.
// With kLength, 1.5502 matches 1.550 and 1.551 does not.
inline bool Near(const std::optional<double>& a, const std::optional<double>& b, double tolerance) {
    if (a.has_value() != b.has_value()) return false;
    return !a || std::fabs(*a - *b) <= tolerance;
}

inline bool NearAngle(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    // The difference is taken round the circle: 359.9999 against 0.0001 gives d = 359.9998, and
    // 360 - d = 0.0002 is within a second (about 0.00028).
    const double d = std::fmod(std::fabs(*a - *b), 360.0);
    return std::min(d, 360.0 - d) <= kSecond;
}

inline std::string Text(const std::optional<double>& v) {
    return v ? published::Fixed(*v, 4) : std::string("none");
}

// The records of a job (label=value lines), as the job format gives them.
inline Records FromJob(const std::string& job) {
    Records r;
    enum class Kind { None, Setup, Record } kind = Kind::None;
    std::string setup, name, code;
    std::map<int, std::string> values;
    auto number = [&](int label) -> std::optional<double> {
        const auto it = values.find(label);
        return it == values.end() ? std::nullopt : published::NumberIn(it->second);
    };
    auto angle = [&](int label) -> std::optional<double> {
        const auto it = values.find(label);
        if (it == values.end() || it->second.empty()) return std::nullopt;
        return published::DmsDegrees(it->second);
    };
    // Closes the record under way. It uses the name, set-up and code gathered so far, so it must
    // run before a new heading line overwrites them.
    auto flush = [&] {
        if (kind == Kind::Setup) {
            r.setups.emplace_back(name, number(3));
        } else if (kind == Kind::Record && (values.count(7) || values.count(8) || values.count(9))) {
            r.observations.push_back({setup, name, code, number(6), angle(7), angle(8), number(9)});
        }
        // One record can give both an observation and a place, as a "62=" record with coordinates
        // does. Both 38 and 37 are needed, while 39 may be absent and leaves the place without a
        // level.
        if (kind != Kind::None && number(38) && number(37))
            r.points[name].push_back(
                {{*number(38), *number(37), number(39)}, kind == Kind::Setup ? "" : code});
        kind = Kind::None;
        // Without clearing, a record lacking a target height or a code would inherit the previous
        // one's.
        values.clear();
        code.clear();
    };
    std::size_t start = 0;
    while (start < job.size()) {
        std::size_t end = job.find('\n', start);
        if (end == std::string::npos) end = job.size();
        std::string line = job.substr(start, end - start);
        // For a last line without a line feed, end is the text's size, so start passes it and the
        // loop stops after that line.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int label = std::atoi(line.substr(0, eq).c_str());
        std::string value = line.substr(eq + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        // A label with nothing after it counts as not given: an empty "5=" starts no record and an
        // empty "4=" leaves the code as it was.
        if (value.empty()) continue;
        // These four labels head a record; other labels add to the one already open. An
        // observation still open at the next "2=" keeps its old set-up, since flush runs before
        // setup changes.
        if (label == 2 || label == 5 || label == 62 || label == 102) {
            flush();
            kind = label == 2 ? Kind::Setup : Kind::Record;
            name = value;
            if (label == 2) setup = value;
        } else if (label == 4) {
            code = value;
        } else {
            // A circle reading under 21 is filed as the horizontal angle, so "62=S2", "21=33.4124"
            // becomes an observation with that angle alone.
            values[label == 21 ? 7 : label] = value;
        }
    }
    // No heading follows the last record, so it is closed here.
    flush();
    return r;
}

// The records of an imported raw grid's rows.
inline Records FromRows(const std::vector<published::Row>& rows) {
    Records r;
    std::string setup;
    for (const published::Row& row : rows) {
        if (row.kind == "DATA" || row.kind == "INFO") continue;
        if (row.kind == "SETUP") {
            // Kept for the observation rows that follow, as FromJob does with its "2=" lines.
            setup = row.name;
            r.setups.emplace_back(row.name, row.height);
        } else if (row.ha || row.va || row.slope) {
            constexpr double kDegreesPerRadian = 180 / 3.14159265358979323846;
            // The rows hold angles in radians; a missing angle stays missing.
            auto degrees = [&](const std::optional<double>& radians) -> std::optional<double> {
                if (!radians) return std::nullopt;
                return *radians * kDegreesPerRadian;
            };
            r.observations.push_back(
                {setup, row.name, row.code, row.height, degrees(row.ha), degrees(row.va), row.slope});
        }
        // Tested apart from the branches above, so a set-up or observation row can give a place as
        // well. A set-up's place carries no code, matching FromJob.
        if (const std::optional<Place> place = published::OwnPlace(row); place && !row.name.empty())
            r.points[row.name].push_back({*place, row.kind == "SETUP" ? "" : row.code});
    }
    return r;
}

// What the records of an import lack or hold beyond those of the file, value
// by value. checkCodes: the reader carries the file's codes.
inline std::vector<std::string> Differences(const Records& file, const Records& read, bool checkCodes) {
    std::vector<std::string> faults;
    if (file.setups.size() != read.setups.size())
        faults.push_back(std::to_string(read.setups.size()) + " set-ups for the file's " +
                         std::to_string(file.setups.size()));
    // After a differing count, the set-ups both sides have are still compared in order.
    for (std::size_t i = 0; i < file.setups.size() && i < read.setups.size(); ++i) {
        const auto& [name, height] = file.setups[i];
        if (read.setups[i].first != name || !Near(read.setups[i].second, height, kLength))
            faults.push_back("set-up " + read.setups[i].first + " height " + Text(read.setups[i].second) +
                             " for " + name + " height " + Text(height));
    }
    // Marks read observations already paired, so two sightings of one point from one set-up need
    // two counterparts, taken in order.
    std::vector<bool> used(read.observations.size());
    for (const Observation& o : file.observations) {
        bool found = false;
        for (std::size_t i = 0; i < read.observations.size() && !found; ++i) {
            const Observation& g = read.observations[i];
            // Pairing goes by name and set-up alone, so a wrong distance is reported as a
            // difference in value, not as one observation missing and another extra.
            if (used[i] || g.name != o.name || g.setup != o.setup) continue;
            found = used[i] = true;
            if (!NearAngle(g.ha, o.ha) || !NearAngle(g.va, o.va) || !Near(g.sd, o.sd, kLength) ||
                !Near(g.target, o.target, kLength))
                faults.push_back("observation of " + o.name + " from " + o.setup + ": " + Text(g.ha) + " " +
                                 Text(g.va) + " " + Text(g.sd) + " target " + Text(g.target) + " for " +
                                 Text(o.ha) + " " + Text(o.va) + " " + Text(o.sd) + " target " +
                                 Text(o.target));
            // A code is compared only where the file gives one.
            if (checkCodes && !o.code.empty() && g.code != o.code)
                faults.push_back("observation of " + o.name + " coded \"" + g.code + "\" for \"" + o.code +
                                 "\"");
        }
        if (!found) faults.push_back("no observation of " + o.name + " from " + o.setup);
    }
    for (std::size_t i = 0; i < read.observations.size(); ++i)
        if (!used[i])
            faults.push_back("an observation the file does not hold: " + read.observations[i].name +
                             " from " + read.observations[i].setup);
    for (const auto& [name, records] : file.points) {
        const auto got = read.points.find(name);
        if (got == read.points.end()) {
            faults.push_back("no place of point " + name);
            continue;
        }
        // Each place read is held against the file's first for that point. How many there are is
        // not compared, so a reader may write a station both on its set-up and as a record.
        for (const PointRecord& g : got->second) {
            if (!published::SamePlace(g.place, records.front().place))
                faults.push_back(name + " at " + published::PlaceText(g.place) + " for " +
                                 published::PlaceText(records.front().place));
        }
        // One read record with the right code is enough, because a place taken from a set-up has
        // none.
        bool coded = records.front().code.empty() || !checkCodes;
        for (const PointRecord& g : got->second) coded = coded || g.code == records.front().code;
        if (!coded) faults.push_back(name + " not coded \"" + records.front().code + "\"");
    }
    for (const auto& [name, records] : read.points)
        if (!file.points.count(name)) faults.push_back("a place the file does not give: " + name);
    return faults;
}

} // namespace importer::sound
