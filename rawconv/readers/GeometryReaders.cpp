// Design geometry as text to numbered job points:
//   27 ConvertLineSections         centre-line and surface-line sections of x, y, z triples
//   44 ConvertStraightArcGeometry  chained STRAIGHT and ARC elements, arcs densified to
//                                  one point per 0.1 units of arc length
// A point, straight or arc whose numbers are not wholly numbers, are missing
// or were split at a decimal comma is left out, named.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/RecordChecks.h"

namespace rawconv {

namespace {

using namespace fieldtext;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiusPerCircumference = 0.15915494309189535; // 1 / 2 pi
// Arc length between consecutive densified points, in file units.
constexpr double kArcSpacing = 0.1;
// More points than this in one arc is taken for a unit mistake, not a design.
constexpr double kMostArcPoints = 1'000'000;

// ---- code 27 ----

struct Section {
    const char* code;      // the code line of its points
    const char* endMarker; // the line that ends it, exactly
    bool skipsIndented;    // surface lines skip indented lines after each point
};

constexpr Section kCentreLine{"CL", "  END:", false};
constexpr Section kSurfaceLine{"SL", "    END:", true};

const Section* SectionOf(std::string_view line) {
    if (StartsWith(line, "    CENTERLINE:")) return &kCentreLine;
    if (StartsWith(line, "    SURFACE LINE:")) return &kSurfaceLine;
    return nullptr;
}

// A point of a section, numbered by the counter; one left out keeps its number.
void WriteSectionPoint(const ConverterContext& context, std::string_view line, const Section& section,
                       int& counter) {
    const int number = counter++;
    if (!context.Sound(
            FirstFault({FieldCountFault(line, 3),
                        rawwords::NumberFieldsFault({{"easting", GetDelimitedField(line, ",", 1)},
                                                     {"northing", GetDelimitedField(line, ",", 2)},
                                                     {"height", GetDelimitedField(line, ",", 3), false}})})))
        return;
    RawOutput& out = context.output;
    WriteJobLabel(out, "5=", std::to_string(number));
    WriteJobLabel(out, "4=", section.code);
    WriteJobLabel(out, "38=", GetDelimitedField(line, ",", 1, true));
    WriteJobLabel(out, "37=", GetDelimitedField(line, ",", 2, true));
    WriteJobLabel(out, "39=", GetDelimitedField(line, ",", 3, true));
}

// ---- code 44 ----

struct Point2 {
    std::string x, y;
    bool operator==(const Point2&) const = default;
};

class GeometryWriter {
public:
    GeometryWriter(ConverterContext& context) : context_(context) {}

    void Straight(std::string line) {
        ReplaceAll(line, "STRAIGHT ", "");
        auto field = [&](int n) { return GetDelimitedField(line, ",", n); };
        if (!context_.Sound(FirstFault(
                {FieldCountFault(line, 4), rawwords::NumberFieldsFault({{"first x", field(1)},
                                                                        {"first y", field(2)},
                                                                        {"second x", field(3)},
                                                                        {"second y", field(4)}})})))
            return;
        const Point2 start{GetDelimitedField(line, ",", 1), GetDelimitedField(line, ",", 2)};
        const Point2 end{GetDelimitedField(line, ",", 3), GetDelimitedField(line, ",", 4)};
        if (start == end) return;
        if (start != previousEnd_) {
            WritePoint(start, NewLineName());
            stringStart_ = start;
        }
        if (end == stringStart_) { // back at the start of its string: a closing element
            WritePoint(start, NewLineName());
            WritePoint(end, "");
            stringStart_ = previousEnd_ = {};
            return;
        }
        WritePoint(end, "");
        previousEnd_ = end;
    }

    void Arc(std::string line) {
        ReplaceAll(line, "ARC ", "");
        auto field = [&](int n) { return GetDelimitedField(line, ",", n); };
        if (!context_.Sound(FirstFault(
                {FieldCountFault(line, 8), rawwords::NumberFieldsFault({{"size", field(1)},
                                                                        {"start angle", field(2)},
                                                                        {"end angle", field(3)},
                                                                        {"centre x", field(4)},
                                                                        {"centre y", field(5)}})})))
            return;
        double radius = ParseLeadingNumber(GetDelimitedField(line, ",", 1));
        const double a1 = ParseLeadingNumber(GetDelimitedField(line, ",", 2)) * kRadiansPerDegree;
        const double a2 = ParseLeadingNumber(GetDelimitedField(line, ",", 3)) * kRadiansPerDegree;
        const double cx = ParseLeadingNumber(GetDelimitedField(line, ",", 4));
        const double cy = ParseLeadingNumber(GetDelimitedField(line, ",", 5));
        const std::string sizeKind = GetDelimitedField(line, ",", 8);
        if (sizeKind == "DIAMETER")
            radius /= 2;
        else if (sizeKind == "CIRCUMFERENCE")
            radius *= kRadiusPerCircumference;

        radius += 0.0; // a size of -0 is 0
        if (radius < 0) {
            context_.Note("arc with a negative size skipped");
            return;
        }
        const double step = kArcSpacing / radius;
        if ((a2 - a1) / step + 2 > kMostArcPoints) {
            context_.Note("arc of more than 1,000,000 points skipped");
            return;
        }
        auto at = [&](double a) {
            return Point2{FixedPoint(cx + radius * std::sin(a), 3), FixedPoint(cy + radius * std::cos(a), 3)};
        };
        WritePoint(at(a1), NewLineName());
        for (double a = a1 + step; a < a2;) {
            WritePoint(at(a), "");
            const double next = a + step;
            if (next <= a) break; // a step below the angle's precision; the end point follows
            a = next;
        }
        WritePoint(at(a2), "");
    }

private:
    std::string NewLineName() { return "Line" + std::to_string(++lineCounter_); }

    // A point, with a code line when it starts a string.
    void WritePoint(const Point2& p, const std::string& lineName) {
        WriteJobLabel(context_.output, "5=", std::to_string(++pointCounter_));
        if (!lineName.empty()) WriteJobLabel(context_.output, "4=", lineName);
        WriteJobLabel(context_.output, "38=", p.x);
        WriteJobLabel(context_.output, "37=", p.y);
    }

    ConverterContext& context_;
    int lineCounter_ = 0;
    int pointCounter_ = 0;
    Point2 stringStart_;
    Point2 previousEnd_;
};

} // namespace

bool ConvertLineSections(ConverterContext& context) {
    RawInput& input = context.input;
    int counter = 1;
    std::string line;
    if (!ReadRawLine(input, line)) return true;
    while (ReadRawLine(input, line)) {
        const Section* section = SectionOf(line);
        if (!section) continue;
        bool more = ReadRawLine(input, line);
        while (more && line != section->endMarker) {
            WriteSectionPoint(context, line, *section, counter);
            more = ReadRawLine(input, line);
            if (section->skipsIndented)
                while (more && StartsWith(line, " ") && line != section->endMarker)
                    more = ReadRawLine(input, line);
        }
    }
    return true;
}

bool ConvertStraightArcGeometry(ConverterContext& context) {
    GeometryWriter writer(context);
    std::string line;
    while (ReadRawLine(context.input, line)) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        line.erase(0, line.find_first_not_of(' '));
        if (StartsWith(line, "ARC"))
            writer.Arc(line);
        else if (StartsWith(line, "STRAIGHT"))
            writer.Straight(line);
    }
    return true;
}

RAWCONV_REGISTER(ConvertLineSections);
RAWCONV_REGISTER(ConvertStraightArcGeometry);

} // namespace rawconv
