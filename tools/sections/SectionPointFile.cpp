#include "SectionPointFile.h"

#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <cmath>
#include <fstream>

namespace vn::sections {

namespace {

constexpr long kConvertError = 14133;

size_t CommaCount(std::string_view text) {
    size_t n = 0;
    for (char c : text) n += c == ',';
    return n;
}

std::string_view Field(const std::vector<std::string_view>& fields, size_t n) {
    return n < fields.size() ? fields[n] : std::string_view();
}

// The code of a crossing: break mark, breakline mark, then the string's name
// without the angle brackets round it.
std::string CrossingCode(const std::vector<std::string_view>& fields) {
    std::string_view name = Field(fields, 7);
    if (name.size() > 2) name = name.substr(1, name.size() - 2);
    std::string code;
    if (Field(fields, 3) == "-") code += '-';
    if (Field(fields, 4) == "B") code += '+';
    code += name;
    return code;
}

double StrictLevel(std::string_view text, std::string_view line) {
    std::optional<double> z = vb::ParseNumber(text);
    if (!z) Raise(13, "Level is not a number in the section report line \"" + std::string(line) + "\"");
    return *z;
}

} // namespace

std::vector<std::string_view> CommaFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

double FieldNumber(const std::vector<std::string_view>& fields, size_t n) {
    return n < fields.size() ? vb::Val(fields[n]) : 0.0;
}

std::vector<std::string> SectionPointLines(const std::vector<std::string>& reportLines, std::string_view xyxy,
                                           std::string_view xycl, double falseStartChainage) {
    const bool twoPointLine = CommaCount(xyxy) <= 3;
    const std::vector<std::string_view> line = CommaFields(xyxy);
    const std::vector<std::string_view> reference = CommaFields(xycl);
    const double bearing = Qivutils::GetBearing(FieldNumber(line, 0), FieldNumber(line, 1),
                                                FieldNumber(line, 2), FieldNumber(line, 3));
    const double s = std::sin(bearing), c = std::cos(bearing);
    const double x0 = FieldNumber(reference, 0), y0 = FieldNumber(reference, 1);

    std::vector<std::string> out;
    double ch = 0, px = 0, py = 0;
    bool havePrevious = false;
    for (const std::string& text : reportLines) {
        if (CommaCount(text) <= 4) continue;
        const std::vector<std::string_view> fields = CommaFields(text);
        const double x = FieldNumber(fields, 0), y = FieldNumber(fields, 1);
        const double z = StrictLevel(fields[2], text);
        if (twoPointLine) {
            ch = (x - x0) * s + (y - y0) * c;
        } else if (havePrevious) {
            ch += Qivutils::Dist2D(px, py, x, y);
        }
        std::string row = Qivutils::Format3DP(x);
        row += ',';
        row += Qivutils::Format3DP(y);
        row += ',';
        row += Qivutils::Format3DP(ch + falseStartChainage);
        row += ',';
        row += Qivutils::Format3DP(z);
        row += ',';
        row += CrossingCode(fields);
        out.push_back(std::move(row));
        px = x, py = y, havePrevious = true;
    }
    return out;
}

void ConvertXYZtoXXX(const std::string& rptFile, const std::string& xxxFile, const std::string& xyxy,
                     const std::string& xycl, double dFalseStartCh) {
    Guarded("ConvertXYZtoXXX", kConvertError, [&] {
        std::vector<std::string> report;
        if (!ReadLines(rptFile, report)) {
            VN5::ShowMessage("Error Opening " + rptFile);
            return;
        }
        std::vector<std::string> lines = SectionPointLines(report, xyxy, xycl, dFalseStartCh);
        if (!WriteLines(xxxFile, lines)) VN5::ShowMessage("Error Opening " + xxxFile);
    });
}

std::vector<std::string> DatumReportLines(std::string_view xyxy, double datumLevel) {
    const std::vector<std::string_view> f = CommaFields(xyxy);
    const std::string d = Qivutils::Format3DP(datumLevel);
    auto pointLine = [&](size_t x, size_t y) {
        return std::string(Field(f, x)) + "," + std::string(Field(f, y)) + "," + d + ", , ,";
    };
    return {pointLine(0, 1), pointLine(2, 3)};
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    // Found in any letter case.
    const std::optional<std::string> read = vn::files::ReadWholeFile(Qivutils::ResolveFileName(path));
    if (!read) return false;
    const std::string& text = *read;
    lines.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text, start);
    return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& line : lines) out << line << "\r\n";
    return static_cast<bool>(out);
}

} // namespace vn::sections
