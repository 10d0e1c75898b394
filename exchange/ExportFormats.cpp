#include "ExportFormats.h"

#include "core/NoLevel.h"
#include "core/VbNumber.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGridsRawRows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vn::exchange {

namespace {

// The comma-separated fields of a record; a missing field is empty.
std::vector<std::string_view> Fields(std::string_view record) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = record.find(',', start);
        fields.push_back(record.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string_view FieldOf(const std::vector<std::string_view>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string_view();
}

// "0.250" -> ".250", "-0.250" -> "-.250".
std::string WithoutLeadingZero(std::string text) {
    const std::size_t digit = text[0] == '-' ? 1 : 0;
    if (text.size() > digit + 1 && text[digit] == '0' && text[digit + 1] == '.') text.erase(digit, 1);
    return text;
}

// Left-justified in width characters (width > 0, cut at width) or right-justified
// in -width (width < 0, the last -width characters kept); 0 leaves it.
std::string FitToWidth(std::string value, int width) {
    if (width > 0) {
        value.resize(static_cast<std::size_t>(width), ' ');
    } else if (width < 0) {
        const std::size_t w = static_cast<std::size_t>(-width);
        if (value.size() > w)
            value.erase(0, value.size() - w);
        else
            value.insert(0, w - value.size(), ' ');
    }
    return value;
}

// A plain number by the fast parser; anything else by the leading-number rule.
double CoordinateValue(std::string_view field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error == std::errc() && end == field.data() + field.size() && std::isfinite(value)) return value;
    return vb::Val(field);
}

std::string RemoveAngleMarks(std::string value) {
    std::erase_if(value, [](char c) { return c == '\'' || c == '"'; });
    return value;
}

// The job line of one cell, or "" when the cell is not written.
std::string JobLine(const std::string& kind, const std::string& key, const std::string& value) {
    if (value.empty() || key.empty() || key == "HA+" || key == "373839") return {};
    const bool angle = key == "7" || key == "8";
    if (kind == "SETUP") {
        if (key == "5") return "2=" + value;
        if (key == "6") return "3=" + value;
        return key + "=" + value;
    }
    if (kind == "CONTROL" && key == "5") return "62=" + value;
    return key + "=" + (angle ? RemoveAngleMarks(value) : value);
}

} // namespace

std::string XYZSeparator(std::string_view setting) {
    if (setting == "0") return ",";
    if (setting == "1") return "\t";
    if (setting == "2") return " ";
    if (setting == "3") return "";
    return std::string(setting);
}

std::string XYZNumber(double value, int decimals) {
    if (decimals <= 0) return vb::FormatFixed(value, 0);
    return WithoutLeadingZero(vb::FormatFixed(value, decimals));
}

void AppendXYZNumber(std::string& out, double value, int decimals) {
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    decimals = std::max(decimals, 0);
    const double scaled = decimals <= 6 ? std::fabs(value) * kPowers[decimals] : 0;
    const double whole = std::floor(scaled);
    // The common case by integer arithmetic; values near a half (where the
    // 15-digit decimal rounding decides), large values and many decimals by
    // the general formatter.
    if (decimals > 6 || !(scaled < 1e12) || std::fabs(scaled - whole - 0.5) < 1e-3) {
        out += XYZNumber(value, decimals);
        return;
    }
    const auto units = static_cast<long long>(whole) + (scaled - whole > 0.5 ? 1 : 0);
    if (units != 0 && value < 0) out += '-';
    const long long divisor = static_cast<long long>(kPowers[decimals]);
    const long long integer = units / divisor;
    if (integer != 0 || decimals == 0) out += std::to_string(integer);
    if (decimals == 0) return;
    out += '.';
    const std::string fraction = std::to_string(units % divisor);
    out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    out += fraction;
}

XYZLayout ParseXYZLayout(std::string_view order, std::string_view separator, int decimals) {
    XYZLayout layout;
    layout.separator = XYZSeparator(separator);
    layout.decimals = decimals;
    for (std::string_view token : Fields(order)) {
        if (token.empty() || std::string_view("PENZCS").find(token[0]) == std::string_view::npos) continue;
        const int width = token.size() > 1 ? vb::ClampedInt(vb::Val(token.substr(1))) : 0;
        layout.tokens.emplace_back(token[0], width);
    }
    return layout;
}

namespace {

// The X, Y and Z parts of an "X,Y,Z" text; missing parts are empty.
std::array<std::string_view, 3> Coordinates(std::string_view xyz) {
    std::array<std::string_view, 3> coordinates;
    for (std::size_t i = 0, start = 0; i < 3 && start <= xyz.size(); ++i) {
        const std::size_t comma = xyz.find(',', start);
        coordinates[i] = xyz.substr(start, comma == std::string_view::npos ? comma : comma - start);
        start = comma == std::string_view::npos ? xyz.size() + 1 : comma + 1;
    }
    return coordinates;
}

// The same for a coordinate export: a level of -999, the survey's mark of a
// shot without a usable level, is no level and is left empty, never written.
std::array<std::string_view, 3> ExportedCoordinates(std::string_view xyz) {
    std::array<std::string_view, 3> coordinates = Coordinates(xyz);
    if (!coordinates[2].empty() && vn::IsSurveyNoLevel(CoordinateValue(coordinates[2]))) coordinates[2] = {};
    return coordinates;
}

} // namespace

std::string ExportedXYZText(std::string_view xyz) {
    const std::array<std::string_view, 3> coordinates = Coordinates(xyz);
    if (coordinates[2].empty() || !ExportedCoordinates(xyz)[2].empty()) return std::string(xyz);
    // The level field cut away, anything after it kept.
    const std::size_t level = static_cast<std::size_t>(coordinates[2].data() - xyz.data());
    return std::string(xyz.substr(0, level)) + std::string(xyz.substr(level + coordinates[2].size()));
}

bool HasPlanPosition(std::string_view xyz) {
    const std::array<std::string_view, 3> coordinates = Coordinates(xyz);
    return !coordinates[0].empty() && !coordinates[1].empty();
}

void AppendXYZLine(std::string& out, const XYZLayout& layout, std::string_view id, std::string_view xyz,
                   std::string_view code) {
    const std::array<std::string_view, 3> coordinates = ExportedCoordinates(xyz);
    // Every field keeps its place: an empty one still takes its separator (or
    // its width in blanks), so a missing level never moves the code into the
    // level's column. The line ends after its last non-empty field.
    std::size_t lineEnd = out.size();
    for (const auto& [letter, width] : layout.tokens) {
        const std::size_t valueStart = out.size();
        switch (letter) {
        case 'P':
            out += id;
            break;
        case 'C':
            out += code;
            break;
        case 'S':
            out += ' ';
            break;
        default: {
            const std::string_view field = coordinates[letter == 'E' ? 0 : letter == 'N' ? 1 : 2];
            if (!field.empty()) AppendXYZNumber(out, CoordinateValue(field), layout.decimals);
        }
        }
        const bool empty = out.size() == valueStart;
        if (width != 0) {
            std::string value = FitToWidth(out.substr(valueStart), width);
            out.replace(valueStart, std::string::npos, value);
        }
        if (!empty) lineEnd = out.size();
        out += layout.separator;
    }
    out.resize(lineEnd);
}

void AppendImporterXYZRecord(std::string& out, int decimals, std::string_view id, std::string_view xyz,
                             std::string_view code, bool withStringId) {
    out += code;
    out += ',';
    out += id;
    for (std::string_view field : ExportedCoordinates(xyz)) {
        out += ',';
        if (!field.empty()) AppendXYZNumber(out, CoordinateValue(field), decimals);
    }
    if (!withStringId) return;
    out += ',';
    out += code;
}

std::string FormatXYZLine(std::string_view record, std::string_view order, std::string_view separator,
                          int decimals) {
    const std::vector<std::string_view> fields = Fields(record);
    std::string xyz;
    for (std::size_t i = 1; i <= 3; ++i) xyz += std::string(FieldOf(fields, i)) + (i < 3 ? "," : "");
    std::string line;
    AppendXYZLine(line, ParseXYZLayout(order, separator, decimals), FieldOf(fields, 0), xyz,
                  FieldOf(fields, 4));
    return line;
}

std::string GeodimeterJobText(const OrlithGrid& raw) {
    std::string job;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string kind = raw.TextMatrix(row, 0);
        if (kind == "DATA") continue;
        if (RawRows::IsShot(raw, row, true) && !RawRows::IsShot(raw, row, false)) continue; // erased
        for (int col = 1; col < raw.Cols(); ++col) {
            const std::string line = JobLine(kind, raw.Columns().Key(col), raw.TextMatrix(row, col));
            if (line.empty()) continue;
            job += line;
            job += "\r\n";
        }
    }
    return job;
}

std::string ToBase36(long value) {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (value <= 0) return "0";
    std::string text;
    for (; value > 0; value /= 36) text.insert(text.begin(), kDigits[value % 36]);
    return text;
}

std::string MakeGenioStringLabel(std::string_view prefix, long number) {
    if (prefix.size() > 4)
        throw std::runtime_error("The GENIO label prefix \"" + std::string(prefix) +
                                 "\" is longer than 4 characters");
    const std::string digits = "0000" + ToBase36(number);
    return std::string(prefix) + digits.substr(digits.size() - (4 - prefix.size()));
}

namespace {

// GenioFixed appended to a line.
void AppendGenioFixed(std::string& out, double value) {
    std::string magnitude; // short enough for the string's own buffer
    AppendXYZNumber(magnitude, std::fabs(value), 3);
    const bool negative = value < 0 && magnitude != ".000";
    const std::size_t width = negative ? 14 : 15;
    if (negative) out += '-';
    if (magnitude.size() > width) {
        out.append(magnitude, magnitude.size() - width, width);
    } else {
        out.append(width - magnitude.size(), ' ');
        out += magnitude;
    }
}

} // namespace

std::string GenioFixed(double value) {
    std::string text;
    AppendGenioFixed(text, value);
    return text;
}

std::string GenioDouble(double value, double divisor, std::string_view exponent) {
    // The field is 23 characters whatever the value: 17 decimals where they
    // fit, fewer where the sign or the whole part needs their places.
    const std::size_t width = kGenioDoubleWidth - exponent.size();
    std::string mantissa;
    for (int decimals = 17; decimals >= 0; --decimals) {
        mantissa = vb::FormatFixed(value / divisor, decimals);
        if (mantissa.size() <= width) break;
    }
    if (mantissa.size() < width) mantissa.insert(0, width - mantissa.size(), ' ');
    return mantissa + std::string(exponent);
}

void AppendGenioXYZ(std::string& out, std::string_view xyz, std::string_view label, int layout) {
    const std::array<std::string_view, 3> fields = Coordinates(xyz);
    double values[3];
    for (std::size_t i = 0; i < 3; ++i) values[i] = fields[i].empty() ? 0.0 : CoordinateValue(fields[i]);
    // A point without a level (none, or the survey's -999) has its level field
    // left blank; the record that closes a string (no fields) is 0, 0, 0.
    const bool noLevel = !fields[0].empty() && ExportedCoordinates(xyz)[2].empty();
    if (layout == kGenioDouble) {
        out += GenioDouble(values[0], 1e6, "D+06");
        out += GenioDouble(values[1], 1e6, "D+06");
        out += noLevel ? std::string(kGenioDoubleWidth, ' ') : GenioDouble(values[2], 100, "D+02");
    } else {
        AppendGenioFixed(out, values[0]);
        AppendGenioFixed(out, values[1]);
        if (noLevel)
            out.append(kGenioFixedWidth, ' ');
        else
            AppendGenioFixed(out, values[2]);
    }
    out += label;
}

std::string GenioXYZLine(std::string_view record, std::string_view label, int layout) {
    const std::size_t comma = record.find(',');
    std::string line;
    AppendGenioXYZ(line, comma == std::string_view::npos ? std::string_view() : record.substr(comma + 1),
                   label, layout);
    return line;
}

std::string GenioTextFormatLine(int layout) {
    return layout == kGenioDouble ? "001,FORMAT(3D23.17,/,D23.17,11A4)" : "001,FORMAT(3F15.3,/,F15.3,11A4)";
}

std::vector<std::string> GenioTextLines(std::string_view text, double x, double y, double height,
                                        double rotation, int layout) {
    const std::string shown(text.substr(0, 44));
    const double angle = 1.570796326794895 - rotation;
    const int words = 4 + static_cast<int>(std::floor((shown.size() + 3) / 4.0 + 0.5));
    std::string count = std::to_string(words);
    if (count.size() < 2) count.insert(0, "0");
    std::vector<std::string> lines{"080,*000,,5=0.000,0.000,17" + count};
    if (layout == kGenioDouble) {
        const std::string angleLine = GenioDouble(angle, 10, "D+01") + shown;
        lines.push_back(GenioDouble(x, 1e6, "D+06") + GenioDouble(y, 1e6, "D+06") +
                        GenioDouble(height, 10, "D+01"));
        lines.push_back(angleLine);
        lines.push_back(".00000000000000000D+01 .00000000000000000D+01 .00000000000000000D+01");
        lines.push_back(angleLine);
    } else {
        const std::string angleLine = GenioFixed(angle) + shown;
        lines.push_back(GenioFixed(x) + GenioFixed(y) + GenioFixed(height));
        lines.push_back(angleLine);
        lines.push_back("           .000           .000           .000");
        lines.push_back(angleLine);
    }
    return lines;
}

} // namespace vn::exchange
