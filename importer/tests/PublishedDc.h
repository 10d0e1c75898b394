#pragma once
// The survey of PublishedSurvey.h as a Trimble DC file: one record a line,
// the record type in characters 1-2, two derivation characters, then fields
// of 16 characters from character 5 (5, 21, 37, 53, 69, 85), as the DC v10
// record definitions publish them:
//   00  header: version at 5, angle units at 41 (1 degrees, 2 gons, 4 mils),
//       distance units at 42 (1 metres), coordinate order at 45 (1 NEZ, 2 ENZ)
//   10  job name
//   69  coordinates: name, the plan coordinates in the header's order, elevation, code
//   02  station: name, (null northing, easting, elevation), instrument height at 69
//   07  backsight: station, backsight, (azimuth), circle reading at 53
//   77  target height, prism constant: written when the target height changes,
//       it holds for the observations after it
//   79  observation: station, point, slope distance, vertical angle, horizontal
//       angle, code
// The V10-70 layout writes its station, backsight and observations as E0
// (name, instrument height), E1 (station, backsight, -, circle reading) and D9
// (station, point, slope distance, vertical, horizontal angle, code).
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct DcStyle {
    bool v1070 = false; // the V10-70 layout (E0, E1, D9)
    char angleUnit = '1';
    bool eastFirst = false;
    bool notes = false;     // note records (13) and attributes (88) the readers pass over or keep as text
    std::string secondPart; // "**********" and the part after it (modes 113, 120)
};

class DcWriter {
public:
    DcWriter(const Survey& survey, DcStyle style) : s_(survey), style_(std::move(style)) {}

    static std::string Field(const std::string& text) {
        return text.size() >= 16 ? text : text + std::string(16 - text.size(), ' ');
    }

    std::string Angle(double degrees) const {
        switch (style_.angleUnit) {
        case '2':
            return Fixed(degrees / 0.9, 5);
        case '4':
            return Fixed(degrees * 6400 / 360, 3);
        default:
            return Fixed(degrees, 6);
        }
    }

    void Record(const std::string& type, const std::vector<std::string>& fields,
                const std::string& point = {}) {
        std::string line = type + "NM";
        for (const std::string& field : fields) line += Field(field);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines_.push_back(line);
        if (!point.empty()) linesOf_[point].push_back(static_cast<int>(lines_.size()));
    }

    void Coordinates(const TruePoint& p) {
        const std::string n = Fixed(p.place.n, 3), e = Fixed(p.place.e, 3);
        Record("69",
               {p.name, style_.eastFirst ? e : n, style_.eastFirst ? n : e,
                p.place.h ? Fixed(*p.place.h, 3) : "", p.code},
               p.name);
    }

    std::string Write() {
        std::string header =
            "00NM" + Field(style_.v1070 ? "SC V10-70" : "SC V10-00") + "0001" + Field("04-Mar-24 09:12");
        header += std::string(1, style_.angleUnit) + "1" + "3" + "1" + (style_.eastFirst ? "2" : "1") + "1";
        lines_.push_back(header);
        Record("10", {"SITE7"});
        Coordinates(s_.S1());
        Coordinates(s_.S2());
        Coordinates(s_.Manhole());
        const std::string hi = Fixed(s_.InstrumentHeight(), 3);
        if (style_.v1070)
            Record("E0", {"S1", hi}, "S1");
        else
            Record("02", {"S1", "", "", "", hi}, "S1");
        const Survey::Observation bs = s_.Observe(s_.S2());
        Record(style_.v1070 ? "E1" : "07", {"S1", "S2", "", Angle(bs.hz)}, "S2");
        if (style_.notes) Record("13", {"Temp 18C Press 1013hPa"});
        std::string target;
        for (const TruePoint& p : s_.Shots()) {
            if (Fixed(p.target, 3) != target) Record("77", {target = Fixed(p.target, 3), "0.000"});
            const Survey::Observation o = s_.Observe(p);
            Record(style_.v1070 ? "D9" : "79",
                   {"S1", p.name, Fixed(o.slope, 3), Angle(o.zenith), Angle(o.hz), p.code}, p.name);
            if (style_.notes) lines_.push_back("88NM" + std::string("Height              ") + "1.500");
        }
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text + style_.secondPart;
    }

    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    const Survey& s_;
    DcStyle style_;
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<int>> linesOf_;
};

} // namespace importer::published
