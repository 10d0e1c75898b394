#pragma once
// The survey of PublishedSurvey.h as a LandScape ASC listing: numbered entity
// lines between "==========" lines (stations with their coordinates in metres,
// a set-up at a station with its instrument height and backsight correction,
// the control observation of the backsight, coded points observed or given by
// coordinates), then the sequential index that names each record's kind.
// Angles are degrees, minutes and seconds with the Latin-1 degree mark.
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct AscStyle {
    bool decimalCommas = false; // the manhole's coordinates written with decimal commas
};

class AscWriter {
public:
    AscWriter(const Survey& survey, AscStyle style) : s_(survey), style_(style) {}

    static std::string Angle(double degrees) {
        const Dms d = ToDms(degrees);
        char text[48];
        std::snprintf(text, sizeof text, "%ld\xF8%02ld'%02ld\"", d.degrees, d.minutes, d.seconds);
        return text;
    }

    std::string Write() {
        std::vector<std::string> entities, index;
        auto entity = [&](const std::string& content, const std::string& kind,
                          const std::string& point = {}) {
            entities.push_back(std::to_string(entities.size() + 1) + ": " + content);
            index.push_back(kind + " in " + std::to_string(entities.size()));
            if (!point.empty()) linesOf_[point].push_back(static_cast<int>(entities.size()) + 2);
        };
        auto level = [](const Place& p) { return p.h ? Fixed(*p.h, 3) : std::string("??") + "?"; };
        auto station = [&](const TruePoint& p) {
            entity("STATION " + p.name + " known," + Fixed(p.place.e, 3) + "(M)," + Fixed(p.place.n, 3) +
                       "(M)," + level(p.place) + "(M),",
                   "(stn),0", p.name);
        };
        station(s_.S1());
        station(s_.S2());
        entity("SETUP AT S1,Inst " + Fixed(s_.InstrumentHeight(), 3) + "(M),ROCORRN " +
                   Angle(s_.variant().circleOffset) + ",coords @1,",
               "(set-up),20", "S1");
        auto observed = [&](const TruePoint& p) {
            const Survey::Observation o = s_.Observe(p);
            return ",HA " + Angle(o.hz) + "(DMS),VA " + Angle(o.zenith) + "(DMS),Slope " + Fixed(o.slope, 3) +
                   "(M),Pogo from ground of " + Fixed(p.target, 3) + "(M),";
        };
        entity("OBS,RO CTRL S2" + observed(s_.S2()), "(ro),21", "S2");
        for (const TruePoint& p : s_.Shots())
            entity("OBS,PT " + p.name + ",Descr \"" + p.code + "\"" + observed(p), "(pt),24", p.name);
        const TruePoint& m = s_.Manhole();
        std::string e = Fixed(m.place.e, 3), n = Fixed(m.place.n, 3), h = level(m.place);
        if (style_.decimalCommas)
            for (std::string* value : {&e, &n, &h}) std::replace(value->begin(), value->end(), '.', ',');
        entity("OBS,PT " + m.name + ",Descr \"" + m.code + "\",E " + e + ",N " + n + ",HT " + h + "(M),",
               "(pt),24", m.name);
        std::string text = "LandScape survey listing  SITE7\r\n==========\r\n";
        for (const std::string& line : entities) text += line + "\r\n";
        text += "==========\r\nstring index:\r\n-------------\r\n==========\r\nseqential index:\r\n"
                "-------------\r\n";
        for (const std::string& line : index) text += line + "\r\n";
        return text + "==========\r\n";
    }

    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    const Survey& s_;
    AscStyle style_;
    std::map<std::string, std::vector<int>> linesOf_;
};

} // namespace importer::published
