#pragma once
// The survey of PublishedSurvey.h as a Nikon RAW file (format V2.00, as the
// instruments' manuals publish it): comma records, the record name first.
//   MP,pt,(pt id),N,E,Z,code     a coordinate record (MC, UP, CC, RE alike), the
//                                coordinates in the order "CO,Coord Order:" says
//   ST,stn,(stn id),bs,(bs id),hi,bs azimuth,bs horizontal angle
//   F1,pt,ht,sd,ha,va,time       the backsight observed on face 1
//   SS,pt,ht,sd,ha,va,time,code  a side shot
//   SO,pt,(staked pt),ht,sd,ha,va,time,code   a stake-out shot
// Angles DDD.MMSS, or decimal gons under "CO,Angle Units: Gons".
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct NikonStyle {
    bool gons = false;
    bool eastFirst = false;           // "Coord Order: ENZ"
    std::string manholeRecord = "CC"; // the record of the coordinated manhole
    bool stakeOut103 = false;         // 103 shot in stake-out
    bool coordinatesOnly = false;     // a file of coordinate records only
    bool manholeAmongShots = false;   // the manhole's record keyed in after the set-up
    bool emptyAfterId = false;        // an empty field after each observation's point, as MP and ST have
};

class NikonWriter {
public:
    NikonWriter(const Survey& survey, NikonStyle style) : s_(survey), style_(std::move(style)) {}

    std::string Angle(double degrees) const {
        return style_.gons ? Fixed(degrees / 0.9, 4) : DmsText(degrees);
    }

    void Line(const std::string& line, const std::string& point = {}) {
        lines_.push_back(line);
        if (!point.empty()) linesOf_[point].push_back(static_cast<int>(lines_.size()));
    }

    void Coordinate(const std::string& record, const TruePoint& p) {
        const std::string n = Fixed(p.place.n, 3), e = Fixed(p.place.e, 3);
        const std::string h = p.place.h ? Fixed(*p.place.h, 3) : std::string();
        Line(record + "," + p.name + ",," + (style_.eastFirst ? e + "," + n : n + "," + e) + "," + h + "," +
                 p.code,
             p.name);
    }

    std::string Write() {
        Line("CO,Nikon RAW data format V2.00");
        Line("CO,SITE7");
        Line("CO,Dist Units: Metres");
        Line(std::string("CO,Angle Units: ") + (style_.gons ? "Gons" : "DDDMMSS"));
        Line("CO,Zero azimuth: North");
        Line(std::string("CO,Coord Order: ") + (style_.eastFirst ? "ENZ" : "NEZ"));
        Line("CO,HA Raw data: HA zero at BS");
        Coordinate("MP", s_.S1());
        Coordinate("MP", s_.S2());
        if (!style_.manholeAmongShots) Coordinate(style_.manholeRecord, s_.Manhole());
        if (style_.coordinatesOnly) return Text();
        const Survey::Observation bs = s_.Observe(s_.S2());
        const double azimuth = bs.hz + s_.variant().circleOffset;
        Line("CO,Temp:18C Press:1013hPa Prism:30 04-Mar-2024 09:12:40");
        Line("ST,S1,,S2,," + Fixed(s_.InstrumentHeight(), 3) + "," + Angle(azimuth) + "," + Angle(bs.hz),
             "S1");
        Line("F1,S2" + AfterId() + Fixed(s_.S2().target, 3) + "," + Observed(bs) + ",09:14:03", "S2");
        if (style_.manholeAmongShots) Coordinate(style_.manholeRecord, s_.Manhole());
        for (const TruePoint& p : s_.Shots()) {
            const std::string target =
                s_.variant().noTargetOn103 && p.name == "103" ? "" : Fixed(p.target, 3);
            const Survey::Observation o = s_.Observe(p);
            if (style_.stakeOut103 && p.name == "103")
                Line("SO," + p.name + ",," + target + "," + Observed(o) + ",09:20:00," + p.code, p.name);
            else
                Line("SS," + p.name + AfterId() + target + "," + Observed(o) + ",09:15:11," + p.code, p.name);
        }
        return Text();
    }

    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    std::string AfterId() const { return style_.emptyAfterId ? ",," : ","; }
    std::string Observed(const Survey::Observation& o) const {
        return Fixed(o.slope, 3) + "," + Angle(o.hz) + "," + Angle(o.zenith);
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }

    const Survey& s_;
    NikonStyle style_;
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<int>> linesOf_;
};

} // namespace importer::published
