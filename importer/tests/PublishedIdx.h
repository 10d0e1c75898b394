#pragma once
// The survey of PublishedSurvey.h as a Leica IDX exchange file, in the layout
// the instruments' exports write: sections opened by a keyword at the margin
// and closed by "END" and the keyword, lines indented by tabs, data records of
// comma-separated values each followed by a tab, text in double quotes, a
// record ended by ";".
//   HEADER, its UNITS block: "ANGULAR" and the unit (GRADS, DEG, DMS)
//   DATABASE, POINTS(PointNo, PointID, East, North, Elevation, Code, Date, CLASS):
//       the known points (CLASS FIX) with coordinates, the measured ones (MEAS)
//   THEODOLITE, SETUP (STN_NO: the station's PointNo, STN_ID, INST_HT) and
//       SLOPE(TgtNo, TgtID, CfgNo, Hz, Vz, SDist, RefHt, Date, Ppm, ApplType, Flags)
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct IdxStyle {
    std::string angular = "DMS";      // GRADS, DEG or DMS
    bool blankBeforeColumns = false;  // "POINTS (PointNo, ..." as some exports write it
    bool measuredCoordinates = false; // the measured points' coordinates in the database too
    std::string separator = ",\t";    // after each value of a data record (", " in some files)
};

class IdxWriter {
public:
    IdxWriter(const Survey& survey, IdxStyle style) : s_(survey), style_(std::move(style)) {}

    std::string Angle(double degrees) const {
        if (style_.angular == "GRADS") return Fixed(degrees / 0.9, 5);
        if (style_.angular == "DEG") return Fixed(degrees, 6);
        return DmsText(degrees);
    }

    void Line(const std::string& line, const std::string& point = {}) {
        lines_.push_back(line);
        if (!point.empty()) linesOf_[point].push_back(static_cast<int>(lines_.size()));
    }

    // A data record: each value followed by the separator (",<tab>"), the last by ";".
    std::string Record(const std::vector<std::string>& values) const {
        std::string line = "\t\t";
        for (std::size_t i = 0; i < values.size(); ++i)
            line += values[i] + (i + 1 < values.size() ? style_.separator : ";");
        return line;
    }
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    std::string Write() {
        Line("HEADER");
        Line("\tVERSION\t\"2.0\";");
        Line("\tSYSTEM\t\"TPS1200\";");
        Line("\tUNITS");
        Line("\t\tANGULAR\t" + style_.angular + ";");
        Line("\t\tLINEAR\tMETRE;");
        Line("\tEND UNITS");
        Line("END HEADER");
        Line("DATABASE");
        Line(std::string("\tPOINTS") + (style_.blankBeforeColumns ? " " : "") +
             "(PointNo, PointID, East, North, Elevation, Code, Date, CLASS)");
        int number = 1;
        auto point = [&](const TruePoint& p, bool known) {
            numbers_[p.name] = std::to_string(number);
            const bool placed = known || style_.measuredCoordinates;
            const std::string h = p.place.h && placed ? Fixed(*p.place.h, 3) : "";
            Line(Record({std::to_string(number++), Quoted(p.name), placed ? Fixed(p.place.e, 3) : "",
                         placed ? Fixed(p.place.n, 3) : "", h, Quoted(p.code), "", known ? "FIX" : "MEAS"}),
                 p.name);
        };
        point(s_.S1(), true);
        point(s_.S2(), true);
        point(s_.Manhole(), true);
        for (const TruePoint& p : s_.Shots()) point(p, false);
        Line("\tEND POINTS");
        Line("END DATABASE");
        Line("THEODOLITE");
        Line("\tINSTRUMENT");
        Line("\t\tINSTR_ID\t\"TCRP1201\";");
        Line("\tEND INSTRUMENT");
        Line("\tSETUP");
        Line("\t\tSTN_NO\t" + numbers_["S1"] + ";");
        Line("\t\tSTN_ID\t\"S1\";", "S1");
        Line("\t\tINST_HT\t" + Fixed(s_.InstrumentHeight(), 3) + ";");
        Line("\tEND SETUP");
        Line("\tSLOPE(TgtNo, TgtID, CfgNo, Hz, Vz, SDist, RefHt, Date, Ppm, ApplType, Flags)");
        auto slope = [&](const TruePoint& p) {
            const Survey::Observation o = s_.Observe(p);
            const std::string target =
                s_.variant().noTargetOn103 && p.name == "103" ? "" : Fixed(p.target, 3);
            Line(Record({numbers_[p.name], Quoted(p.name), "1", Angle(o.hz), Angle(o.zenith),
                         Fixed(o.slope, 3), target, "04-03-2024/09:14:03.0", "0", "1", "0"}),
                 p.name);
        };
        slope(s_.S2());
        for (const TruePoint& p : s_.Shots()) slope(p);
        Line("\tEND SLOPE");
        Line("END THEODOLITE");
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }

    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    const Survey& s_;
    IdxStyle style_;
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<int>> linesOf_;
    std::map<std::string, std::string> numbers_;
};

// The layout's indentation changed: each leading tab one more, or each
// leading tab two blanks.
inline std::string Indented(const std::string& text, bool blanks) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        const std::size_t tabs = line.find_first_not_of('\t');
        if (tabs > 0 && tabs != std::string::npos)
            line = (blanks ? std::string(2 * tabs, ' ') : std::string(tabs + 1, '\t')) + line.substr(tabs);
        out += line;
    }
    return out;
}

} // namespace importer::published
