#include "QivPoints.h"

#include "QivText.h"
#include "VbNumber.h"
#include "VnError.h"

namespace Qivutils {

pt2d MakePt2D(double x, double y) {
    return {x, y};
}
pt3d MakePt3D(double x, double y, double z) {
    return {x, y, z};
}
pt2d Pt3DToPt2D(const pt3d& p) {
    return {p.x, p.y};
}
pt3d Pt2DToPt3D(const pt2d& p) {
    return {p.x, p.y, 0.0};
}
pt3d MidPt3D(const pt3d& a, const pt3d& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

pt3d CSVToPt3D(std::string_view text) {
    return {GetCommaFieldVal(0, text), GetCommaFieldVal(1, text), GetCommaFieldVal(2, text)};
}

std::string Pt3DToCSV(const pt3d& p) {
    std::string text;
    Pt3DToCSV(p, text);
    return text;
}

void Pt3DToCSV(const pt3d& p, std::string& text) {
    text.clear();
    vb::AppendFixed(text, p.x, 3);
    text += ',';
    vb::AppendFixed(text, p.y, 3);
    text += ',';
    vb::AppendFixed(text, p.z, 3);
}

double VptElement(const std::vector<double>& v, size_t i) {
    if (i >= v.size()) vn::Raise(kSubscriptOutOfRange);
    return v[i];
}

pt3d VptToPt3D(const std::vector<double>& v) {
    return {VptElement(v, 0), VptElement(v, 1), VptElement(v, 2)};
}

} // namespace Qivutils

namespace VN5 {

using Qivutils::kSubscriptOutOfRange;
using Qivutils::VptElement;

pt3d strtopt3d(std::string_view text) {
    return vn::Guarded("strtopt3d", 1423, [&] { return Qivutils::CSVToPt3D(text); });
}

std::string pt3dtostr(const pt3d& p) {
    return vn::Guarded("pt3dtostr", 1424, [&] { return Qivutils::Pt3DToCSV(p); });
}

pt2d vptto2dpt(const vpt& v) {
    return vn::Guarded("vptto2dpt", 1421, [&] { return pt2d{VptElement(v, 0), VptElement(v, 1)}; });
}

pt3d vptto3dpt(const vpt& v) {
    return vn::Guarded("vptto3dpt", 1419, [&] { return Qivutils::VptToPt3D(v); });
}

vpt pt3dtovpt(const pt3d& p) {
    return vn::Guarded("pt3dtovpt", 1420, [&] { return vpt{p.x, p.y, p.z}; });
}

void strtovpt(std::string_view text, vpt& v) {
    vn::Guarded("strtovpt", 1422, [&] {
        if (v.size() < 3) vn::Raise(kSubscriptOutOfRange);
        for (int i = 0; i < 3; ++i) v[i] = Qivutils::GetCommaFieldVal(i, text);
    });
}

std::string vpttostr(const vpt& v) {
    return vn::Guarded("vpttostr", 1418, [&] {
        std::string text = vb::FormatFixed(VptElement(v, 0), 3) + "," + vb::FormatFixed(VptElement(v, 1), 3);
        if (v.size() > 2) text += "," + vb::FormatFixed(v[2], 3);
        return text;
    });
}

std::string vptArraytostr(const std::vector<vpt>& vertices) {
    return vn::Guarded("vptArraytostr", 1416, [&] {
        std::string text;
        for (const vpt& v : vertices)
            text += vb::FormatFixed(VptElement(v, 0), 3) + "," + vb::FormatFixed(VptElement(v, 1), 3) + "," +
                    vb::NumberText(VptElement(v, 2)) + ",";
        return text;
    });
}

void vptArrayto3dpt(const std::vector<vpt>& points, int count, std::vector<pt3d>& out) {
    vn::Guarded("vptArrayto3dpt", 1417, [&] {
        if (count < 0 || static_cast<size_t>(count) > points.size()) vn::Raise(kSubscriptOutOfRange);
        std::vector<pt3d> result(static_cast<size_t>(count) + 1);
        for (int i = 0; i < count; ++i) result[i] = vptto3dpt(points[i]);
        out = std::move(result);
    });
}

} // namespace VN5
