#include "FrgGrids.h"

#include "RoadTolerances.h"
#include "core/VbNumber.h"
#include "platform/profile/FileContents.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace vn::roads {

namespace {

using vn::grid::Grid;

// The writer's END line ("n,END,<end chainage>,-1,-1,0") has six fields; an
// element row has nine (horizontal) or eight (vertical).
constexpr std::size_t kAddedEndFields = 6;
constexpr std::size_t kHorizontalFields = 9;
constexpr std::size_t kVerticalFields = 8;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(vb::Trim(field));
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

std::string TypeName(const std::string& letters, bool plan) {
    const std::string type = vb::UCase(letters);
    if (type == "STR") return "Straight";
    if (type == "ARC") return "Arc";
    if (type == "END") return "End";
    if (plan && type == "TRA") return "Transition";
    if (!plan && type == "PAR") return "Parabolic";
    return {};
}

// "082.0324" gives "082.03'24\"", "045.30152500" gives "045.30'15\"2500".
std::string BearingText(const std::string& packed) {
    const std::size_t dot = packed.find('.');
    if (dot == std::string::npos || packed.size() < dot + 5) return {};
    return packed.substr(0, dot) + "." + packed.substr(dot + 1, 2) + "'" + packed.substr(dot + 3, 2) + "\"" +
           packed.substr(dot + 5);
}

struct FrgRows {
    std::vector<std::vector<std::string>> plan, levels;
    double levelsEnd = 0; // the vertical END line's chainage, when the writer added one
    bool levelsClosed = false;
};

// Why a row cannot be taken, or "".
std::string RowFault(const std::vector<std::string>& fields, bool plan) {
    const std::size_t wanted = plan ? kHorizontalFields : kVerticalFields;
    if (fields.size() != wanted && fields.size() != kAddedEndFields)
        return "expected " + std::to_string(wanted) + " fields, found " + std::to_string(fields.size());
    if (TypeName(fields[1], plan).empty()) return "no element type \"" + fields[1] + "\"";
    for (std::size_t n : {2u, 3u, 4u})
        if (!vb::ParseNumber(fields[n])) return "expected a number in field " + std::to_string(n + 1);
    if (plan && fields.size() == kHorizontalFields && BearingText(fields[5]).empty())
        return "expected a packed bearing in field 6";
    return {};
}

std::string ReadRows(const std::string& text, FrgRows& rows) {
    std::istringstream in(text);
    std::string line;
    int section = 0; // 'H', 'V' or another section's letter
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = vb::Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line.size() > 1 ? std::toupper(static_cast<unsigned char>(line[1])) : 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(line.front())) || (section != 'H' && section != 'V'))
            continue;
        const std::vector<std::string> fields = Fields(line);
        const bool plan = section == 'H';
        if (const std::string fault = RowFault(fields, plan); !fault.empty())
            return "line " + std::to_string(number) + ": " + fault;
        if (fields.size() == kAddedEndFields) {
            if (!plan) rows.levelsEnd = vb::Val(fields[2]), rows.levelsClosed = true;
            continue;
        }
        (plan ? rows.plan : rows.levels).push_back(fields);
    }
    if (rows.plan.empty()) return "no horizontal element";
    return {};
}

void FillPlan(Grid& h, const FrgRows& rows) {
    for (const auto& f : rows.plan)
        AppendGridRow(h, {std::to_string(h.Rows()), TypeName(f[1], true), f[2], f[3], f[4], BearingText(f[5]),
                          f[7], f[8], f[6]});
}

void FillLevels(Grid& v, const FrgRows& rows) {
    const std::size_t count = rows.levels.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& f = rows.levels[i];
        const std::string type = TypeName(f[1], false);
        const double start = vb::Val(f[2]);
        std::string length;
        if (i + 1 < count)
            length = Fixed3(vb::Val(rows.levels[i + 1][2]) - start);
        else if (type != "End" && rows.levelsClosed)
            length = Fixed3(rows.levelsEnd - kEndInset - start);
        std::string value = f[7];
        if (!value.empty() && value.front() == '-' && type == "Arc") value.erase(0, 1);
        AppendGridRow(v,
                      {std::to_string(v.Rows()), type, f[2], f[3], vb::FormatFixed(vb::Val(f[4]) * 100.0, 6),
                       type == "Arc" ? value : "", type == "Parabolic" ? value : "", length});
    }
}

} // namespace

std::string GridsFromFrgText(RoadGrids& grids, const std::string& text) {
    FrgRows rows;
    if (const std::string why = ReadRows(text, rows); !why.empty()) return why;
    RoadGrids fresh;
    fresh.gridHRZ.SetRows(1);
    FillPlan(fresh.gridHRZ, rows);
    if (!rows.levels.empty()) {
        fresh.gridVRT.SetRows(1);
        FillLevels(fresh.gridVRT, rows);
    }
    grids.gridHRZ = std::move(fresh.gridHRZ);
    grids.gridVRT = std::move(fresh.gridVRT);
    return {};
}

std::string GridsFromFrgFile(RoadGrids& grids, const std::string& path) {
    const std::optional<std::string> text = vn::files::ReadWholeFile(path);
    if (!text) return path + ": the file cannot be read";
    if (const std::string why = GridsFromFrgText(grids, *text); !why.empty()) return path + ", " + why;
    return {};
}

} // namespace vn::roads
