#pragma once
// The survey of PublishedSurvey.h as GENIO strings: the coordinated places of
// its points, a string to a label, in the layouts GENIO files are written in.
//   001FORMAT(...)     the fields of a number line (F, D: numbers; A: a text)
//   003ORDR ...        points a line and the values listed ("4=2,1,2,3,1,2,3")
//   080,<label>,...    a string header; its points take the label as their code
//   number lines       east, north, level, right-aligned in their fields; a
//                      blank level field is no level; a record of zeros ends
//                      a string
// The program's own layout (the export's): the stations in a string of
// labelled records ("3F15.3,A4"), the others unlabelled ("3F15.3", or
// "3D23.17"). Other programs': two points a line ("6F12.3"), and fields of
// different widths ("2F14.5,F12.5", the order record without commas).
// Unlabelled points are numbered 1, 2, ... over the whole file.
//
// The strings: the control (S1, S2), a kerb through the three shots whose
// label holds a blank ("KB 2"), and the manhole (201).
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PublishedSurvey.h"

namespace importer::published {

enum class GenioLayout {
    OwnFixed,    // "001,FORMAT(3F15.3,A4)" / "001,FORMAT(3F15.3)", "003,ORDER,4=1,1,2,3"
    OwnDouble,   // the same in D23.17 fields, each column to its own exponent
    TwoALine,    // "001FORMAT(6F12.3)", "003,ORDR,4=2,1,2,3,1,2,3"
    MixedWidths, // "001FORMAT(2F14.5,F12.5)", "003ORDR 1 1 2 3"
};

class GenioWriter {
public:
    GenioWriter(const Survey& survey, GenioLayout layout) : s_(survey), layout_(layout) {}

    // Every point the file gives, named and coded as it must come in.
    const std::vector<TruePoint>& Points() const { return points_; }
    const std::map<std::string, std::vector<int>>& LinesOf() const { return linesOf_; }

    std::string Write() {
        const bool own = layout_ == GenioLayout::OwnFixed || layout_ == GenioLayout::OwnDouble;
        if (own) {
            Line("delete,SURVEY");
            Line("create,SURVEY");
            Line("genio,SURVEY");
            Line(layout_ == GenioLayout::OwnFixed ? "001,FORMAT(3F15.3,A4)" : "001,FORMAT(3D23.17,A4)");
            Line("003,ORDER,4=1,1,2,3,4");
            Line("080,PSSA,SSTA,5=0.0,6=0.0,7704");
            // The stations keep their names: they follow their values.
            String({s_.S1(), s_.S2()}, "PSSA", true);
            Line(layout_ == GenioLayout::OwnFixed ? "001,FORMAT(3F15.3)" : "001,FORMAT(3D23.17)");
            Line("003,ORDER,4=1,1,2,3");
        } else {
            Line("GENIO strings of SITE7");
            Line(layout_ == GenioLayout::TwoALine ? "001FORMAT(6F12.3)" : "001FORMAT(2F14.5,F12.5)");
            Line(layout_ == GenioLayout::TwoALine ? "003,ORDR,4=2,1,2,3,1,2,3" : "003ORDR 1 1 2 3");
            Line("080,CTRL");
            String({s_.S1(), s_.S2()}, "CTRL", false);
        }
        Line(own ? "080,KB 2,5=0.0,6=0.0,7703" : "080,KB 2");
        String(s_.Shots(), "KB 2", false);
        Line(own ? "080,MH,5=0.0,6=0.0,7703" : "080,MH");
        String({s_.Manhole()}, "MH", false);
        if (own) {
            Line("999");
            Line("fini");
        }
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }

private:
    void Line(const std::string& line) { lines_.push_back(line); }

    // A value in a field of the layout; an empty field for no value.
    std::string Field(std::optional<double> value, int column) const {
        switch (layout_) {
        case GenioLayout::OwnFixed:
            return Right(value ? Fixed(*value, 3) : "", 15);
        case GenioLayout::OwnDouble:
            return value ? Double(*value, column < 2 ? 6 : 2) : std::string(23, ' ');
        case GenioLayout::TwoALine:
            return Right(value ? Fixed(*value, 3) : "", 12);
        case GenioLayout::MixedWidths:
            return Right(value ? Fixed(*value, 5) : "", column < 2 ? 14 : 12);
        }
        return {};
    }

    static std::string Right(const std::string& text, std::size_t width) {
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    }

    // A D field of 23 to the exponent given ("0.00200000000000000D+06"): as
    // many decimals as fit.
    static std::string Double(double value, int exponent) {
        const std::string power = "D+0" + std::to_string(exponent);
        std::string mantissa;
        for (int decimals = 17; decimals >= 0; --decimals) {
            mantissa = Fixed(value / std::pow(10.0, exponent), decimals);
            if (mantissa.size() + power.size() <= 23) break;
        }
        return Right(mantissa, 23 - power.size()) + power;
    }

    // The points of a string, then the record of zeros that ends it in the
    // program's own layout; two a line where the layout says so.
    void String(const std::vector<TruePoint>& points, const std::string& label, bool named) {
        const std::size_t perLine = layout_ == GenioLayout::TwoALine ? 2 : 1;
        for (std::size_t first = 0; first < points.size(); first += perLine) {
            std::string line;
            for (std::size_t i = first; i < first + perLine && i < points.size(); ++i) {
                const TruePoint& p = points[i];
                line += Field(p.place.e, 0) + Field(p.place.n, 1) + Field(p.place.h, 2);
                const std::string name = named ? p.name : std::to_string(++numbered_);
                if (named) line += p.name;
                points_.push_back({name, p.place, label, 0});
                linesOf_[name].push_back(static_cast<int>(lines_.size()) + 1);
            }
            Line(line);
        }
        if (layout_ == GenioLayout::OwnFixed || layout_ == GenioLayout::OwnDouble)
            Line(Field(0.0, 0) + Field(0.0, 1) + Field(0.0, 2));
    }

    const Survey& s_;
    GenioLayout layout_;
    std::vector<std::string> lines_;
    std::vector<TruePoint> points_;
    std::map<std::string, std::vector<int>> linesOf_;
    int numbered_ = 0;
};

} // namespace importer::published
