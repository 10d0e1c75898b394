#pragma once
// The survey of PublishedSurvey.h as Leica GSI files: GSI-8 and GSI-16 words
// as the published word layout gives them (two digits of word index, four
// information characters with the unit digit last, the sign, 8 or 16 data
// characters, a blank; GSI-16 lines begin with "*"). Angle units 2 (gon), 3
// (decimal degrees) and 4 (DDD.MMSSs); lengths in unit 0 (millimetres) or 8
// (hundredths of a millimetre).
//
// The published layout itself: a station line (11, 84, 85, 86, 88), a point
// line for each coordinated point (11, 81, 82, 83, 71), an observation line
// for each shot (11, 21, 22, 31, 87, 71). The converter's customer readers
// take the same words in the records their own layouts give them (a set-up in
// a code block, a code in a block before or after the measurement); each is
// written here as its reader's rules say.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

struct GsiStyle {
    int width = 8;
    char angleUnit = '4';
    char lengthUnit = '0';
    bool targetFirst = false; // observation words 11 87 21 22 31 71
    bool extraWords = false;  // words the readers do not use: 32, 33 on observations
};

// Lines of a GSI file, and the lines that hold each point.
class GsiWriter {
public:
    explicit GsiWriter(GsiStyle style) : style_(style) {}
    const GsiStyle& style() const { return style_; }

    // A word of the given information characters (the last the unit digit) and
    // data, zeros in front to the width; a negative value signed "-".
    std::string Word(int index, const std::string& info, std::string data, bool negative = false) const {
        std::string word = std::to_string(index) + info + (negative ? "-" : "+");
        if (data.size() < static_cast<std::size_t>(style_.width))
            data.insert(0, style_.width - data.size(), '0');
        return word + data + " ";
    }
    std::string Text(int index, const std::string& text) const {
        return Word(index, index == 11 ? "0001" : "....", text);
    }
    // A length in the style's unit (0: millimetres, 8: hundredths), or in an
    // information string of the reader's own.
    std::string Length(int index, double metres, std::string info = {}) const {
        const char unit = info.empty() ? style_.lengthUnit : info.back();
        if (info.empty()) info = std::string("..1") + unit;
        const double scale = unit == '8' ? 1e5 : unit == '6' ? 1e4 : 1e3;
        return Word(index, info, std::to_string(std::llround(std::fabs(metres) * scale)), metres < 0);
    }
    std::string Angle(int index, double degrees) const {
        std::string data;
        switch (style_.angleUnit) {
        case '2':
            data = std::to_string(std::llround(degrees / 0.9 * 1e5));
            break;
        case '3':
            data = std::to_string(std::llround(degrees * 1e5));
            break;
        default: {
            const long tenths = std::lround(degrees * 36000);
            data = std::to_string((tenths / 36000) * 100000 + (tenths / 600 % 60) * 1000 + tenths % 600);
        }
        }
        return Word(index, std::string(".32") + style_.angleUnit, data);
    }

    // A line of words; the points it holds remember its number.
    void Line(const std::vector<std::string>& words, const std::vector<std::string>& points = {}) {
        std::string line = style_.width == 16 ? "*" : "";
        for (const std::string& word : words) line += word;
        lines_.push_back(line);
        for (const std::string& point : points) linesOf_[point].push_back(static_cast<int>(lines_.size()));
    }

    // The measurement words of an observation from S1, in the style's order.
    std::vector<std::string> Measured(const Survey& s, const TruePoint& p, bool withTarget = true) const {
        const Survey::Observation o = s.Observe(p);
        std::vector<std::string> words = {Angle(21, o.hz), Angle(22, o.zenith), Length(31, o.slope)};
        if (style_.extraWords) {
            const double horizontal = o.slope * std::sin(o.zenith * kDegree);
            words.push_back(Length(32, horizontal));
            words.push_back(Length(33, o.slope * std::cos(o.zenith * kDegree)));
        }
        if (withTarget) {
            const std::string target = Length(87, p.target);
            if (style_.targetFirst)
                words.insert(words.begin(), target);
            else
                words.push_back(target);
        }
        return words;
    }
    std::vector<std::string> Coordinates(const Place& place, int first, std::string info = {}) const {
        std::vector<std::string> words = {Length(first, place.e, info), Length(first + 1, place.n, info)};
        if (place.h) words.push_back(Length(first + 2, *place.h, info));
        return words;
    }

    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }
    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

private:
    GsiStyle style_;
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<int>> linesOf_;
};

inline std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether a shot is written without its target height word (103 in that variant).
inline bool WithTarget(const Survey& s, const TruePoint& p) {
    return !(s.variant().noTargetOn103 && p.name == "103");
}

// The published observation file: coordinated points, the station, the
// backsight and the shots.
inline void PublishedObservations(GsiWriter& w, const Survey& s) {
    for (const TruePoint* p : {&s.S2(), &s.Manhole()})
        w.Line(Join({w.Text(11, p->name)}, Join(w.Coordinates(p->place, 81), {w.Text(71, p->code)})),
               {p->name});
    w.Line(
        Join({w.Text(11, "S1")}, Join(w.Coordinates(s.S1().place, 84), {w.Length(88, s.InstrumentHeight())})),
        {"S1"});
    auto observation = [&](const TruePoint& p) {
        w.Line(Join(Join({w.Text(11, p.name)}, w.Measured(s, p, WithTarget(s, p))), {w.Text(71, p.code)}),
               {p.name});
    };
    observation(s.S2());
    for (const TruePoint& p : s.Shots()) observation(p);
}

// The published coordinate list: one point a line (11, 81, 82, 83, 71).
inline void PublishedCoordinates(GsiWriter& w, const Survey& s) {
    std::vector<const TruePoint*> points = {&s.S1(), &s.S2()};
    for (const TruePoint& p : s.Shots()) points.push_back(&p);
    points.push_back(&s.Manhole());
    for (const TruePoint* p : points)
        w.Line(Join({w.Text(11, p->name)}, Join(w.Coordinates(p->place, 81), {w.Text(71, p->code)})),
               {p->name});
}

// The published layout with the survey's set-up a station line
// carrying its height alone, its place a point line before it, and the
// backsight S2 and the manhole point lines after the observations (a known
// point's observation orients the circle, whatever its code).
inline void PublishedObservationsWithPointLines(GsiWriter& w, const Survey& s) {
    w.Line(Join({w.Text(11, "S1")}, Join(w.Coordinates(s.S1().place, 81), {w.Text(71, "STN")})), {"S1"});
    w.Line({w.Text(11, "S1"), w.Length(88, s.InstrumentHeight())}, {"S1"});
    w.Line(Join(Join({w.Text(11, "S2")}, w.Measured(s, s.S2())), {w.Text(71, "BS")}), {"S2"});
    for (const TruePoint& p : s.Shots())
        w.Line(Join(Join({w.Text(11, p.name)}, w.Measured(s, p, WithTarget(s, p))), {w.Text(71, p.code)}),
               {p.name});
    for (const TruePoint* p : {&s.S2(), &s.Manhole()})
        w.Line(Join({w.Text(11, p->name)}, Join(w.Coordinates(p->place, 81), {w.Text(71, p->code)})),
               {p->name});
}

} // namespace importer::published
