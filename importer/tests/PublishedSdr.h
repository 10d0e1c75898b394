#pragma once
// The survey of PublishedSurvey.h as a Sokkia SDR33 file: fixed-width records
// of 16-character fields after a four-character record head.
//   00NMSDR33 ...         the header; column 45 the coordinate order (1 NEZ, 2 ENZ)
//   03NM target height    given before the observations it holds for (none: the last holds)
//   02TV stn, E|N, N|E, Z, hi, code           a station (a set-up)
//   03NM target height
//   07TV stn, bs, (blank), bs circle reading  a backsight
//   08KI pt, E|N, N|E, Z, code                a coordinate record (a known point)
//   09F1 stn, pt, sd, zenith, hz, code        an observation
// Angles in degrees, minutes and seconds (DDD.MMSS).
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct SdrStyle {
    bool northFirst = true;
    bool coordinatesAfter = false; // the coordinate records after the observations
    bool coordinatesOnly = false;  // a file of coordinate records alone
};

class SdrWriter {
public:
    SdrWriter(const Survey& survey, SdrStyle style) : s_(survey), style_(style) {}

    static std::string F(const std::string& field) {
        std::string f = field;
        f.resize(16, ' ');
        return f;
    }

    std::string Write() {
        Line(std::string("00NMSDR33 V04-04.02     00-000-00 00:00 2111") + (style_.northFirst ? "1" : "2") +
             "1");
        Line("10NM" + F("SITE7"));
        if (!style_.coordinatesAfter || style_.coordinatesOnly) Coordinates();
        if (!style_.coordinatesOnly) {
            const TruePoint& s1 = s_.S1();
            Line("02TV" + F("S1") + Pair(s1.place) + F(Level(s1.place)) + F(Fixed(s_.InstrumentHeight(), 3)) +
                     F("STN"),
                 "S1");
            const Survey::Observation bs = s_.Observe(s_.S2());
            Line("07TV" + F("S1") + F("S2") + F("") + F(DmsText(bs.hz)), "S2");
            Observation(s_.S2(), "");
            for (const TruePoint& p : s_.Shots()) Observation(p, p.code);
            if (style_.coordinatesAfter) Coordinates();
        }
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }

    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    void Line(const std::string& line, const std::string& point = {}) {
        lines_.push_back(line);
        if (!point.empty()) linesOf_[point].push_back(static_cast<int>(lines_.size()));
    }
    std::string Pair(const Place& p) const {
        const std::string e = F(Fixed(p.e, 3)), n = F(Fixed(p.n, 3));
        return style_.northFirst ? n + e : e + n;
    }
    static std::string Level(const Place& p) { return p.h ? Fixed(*p.h, 3) : std::string(); }
    void Coordinates() {
        for (const TruePoint* p : {&s_.S2(), &s_.Manhole()})
            Line("08KI" + F(p->name) + Pair(p->place) + F(Level(p->place)) + F(p->code), p->name);
    }
    void Observation(const TruePoint& p, const std::string& code) {
        const Survey::Observation o = s_.Observe(p);
        if (!(s_.variant().noTargetOn103 && p.name == "103")) Line("03NM" + F(Fixed(p.target, 3)));
        Line("09F1" + F("S1") + F(p.name) + F(Fixed(o.slope, 3)) + F(DmsText(o.zenith)) + F(DmsText(o.hz)) +
                 F(code),
             p.name);
    }

    const Survey& s_;
    SdrStyle style_;
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<int>> linesOf_;
};

} // namespace importer::published
