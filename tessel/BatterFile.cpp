#include "BatterFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "TextFormat.h"

namespace TESSELLib {
namespace {

// Reads "x,y,z" as "%lf,%lf,%lf" reads it: blanks before each number, a comma right
// after the first two.
bool ParseBatterLine(std::string_view line, BatterPoint& out) {
    double* fields[3] = {&out.x, &out.y, &out.z};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at < line.size() && line[at] == '+') ++at;
        auto r = std::from_chars(line.data() + at, line.data() + line.size(), *fields[i]);
        if (r.ec != std::errc() || !std::isfinite(*fields[i])) return false;
        at = static_cast<size_t>(r.ptr - line.data());
        if (i < 2) {
            if (at >= line.size() || line[at] != ',') return false;
            ++at;
        }
    }
    return true;
}

std::string LineError(const std::string& path, size_t number, const char* what) {
    return Text() << path << " line " << static_cast<long long>(number) << ": " << what;
}

} // namespace

BatterFile ReadBatterFile(const std::string& path) {
    BatterFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error = path + ": the batter file cannot be opened";
        return file;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back(); // empty lines at the end
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxBatterLine) {
            file.error = LineError(path, i + 1, "longer than 82 characters");
            return file;
        }
        BatterPoint p;
        if (!ParseBatterLine(lines[i], p)) {
            file.error = LineError(path, i + 1, "holds no x, y and z separated by commas");
            return file;
        }
        if (file.points.size() == kMaxBatterPoints) {
            file.error = LineError(path, i + 1, "more than 1000 points");
            return file;
        }
        file.points.push_back(p);
    }
    if (file.points.size() < 2) file.error = path + ": fewer than two points";
    return file;
}

bool PlaneThroughPoints(const BatterPoint& a, const BatterPoint& b, const BatterPoint& c,
                        BatterFacet& facet) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double l = uy * vz - uz * vy, m = uz * vx - ux * vz, n = ux * vy - uy * vx;
    const double length = std::sqrt(l * l + m * m + n * n);
    if (length < 1e-9) return false;
    const double sign = n < 0 ? -1.0 : 1.0;
    facet.l = sign * l / length;
    facet.m = sign * m / length;
    facet.n = sign * n / length;
    facet.p = facet.l * a.x + facet.m * a.y + facet.n * a.z;
    return true;
}

std::optional<BatterFacet> BuildFacet(const BatterPoint& t1, const BatterPoint& t2, double grade) {
    BatterFacet f;
    f.t1 = t1;
    f.t2 = t2;
    f.grade = grade;
    const double dx = t2.x - t1.x, dy = t2.y - t1.y, rise = std::hypot(dx, dy) * grade;
    f.f1 = {t1.x + dy, t1.y - dx, t1.z + rise};
    f.f2 = {t2.x + dy, t2.y - dx, t2.z + rise};
    if (!PlaneThroughPoints(f.t1, f.t2, f.f1, f)) return std::nullopt;
    return f;
}

} // namespace TESSELLib
