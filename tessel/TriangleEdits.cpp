#include "TriangleEdits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "FailureCodes.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "Sections.h"
#include "SharedRoutines.h"
#include "TesselTolerances.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

constexpr size_t kMaxLineSelection = 250; // triangles one selection line may pick
constexpr uint32_t kLineShade = 5;

bool Fail(ModelState& m, FailureCode code) {
    FailWithCode(m, code);
    return false;
}

bool PickCurrentTriangle(ModelState& m, bool lineShade) {
    const int32_t mut = m.walk.current.mut;
    if (!ReadTriangle(m, mut)) return false;
    m.triangle.Set(kPicked, true);
    if (lineShade) m.triangle.SetShade(kLineShade);
    return WriteTriangle(m, mut);
}

bool SelectAtPoint(ModelState& m, const std::string& arg) {
    if (!LocatePoint(m, CsvNumber(0, arg), CsvNumber(1, arg))) return Fail(m, kPointNotInATriangle);
    return PickCurrentTriangle(m, false) || Fail(m, kPointNotInATriangle);
}

// Picks every triangle the line passes through, each as the walk leaves it or ends
// in it.
bool SelectAlongLine(ModelState& m, const std::string& arg) {
    ShowMessage(m, "selecting on line '" + arg + "'");
    const double x1 = CsvNumber(0, arg), y1 = CsvNumber(1, arg), x2 = CsvNumber(2, arg),
                 y2 = CsvNumber(3, arg);
    ShowMessage(m, Text() << "selecting on line " << Fixed{x1, 3} << ' ' << Fixed{y1, 3} << ' ');
    m.trace.lastFound = 0;
    SetTracedLine(m, x1, y1, 0.0, x2, y2, 0.0);
    if (!ClipLineToExtents(m)) return Fail(m, kLineNotClipped);
    ShowMessage(m, "Martined OK");
    if (!Starter(m)) return Fail(m, kLineStartNotFound);
    ShowMessage(m, "Starter OK");
    std::vector<int32_t> picked;
    auto step = [&](int event) {
        if (event < kWalkLeaveRight || event > kWalkEnd) return true;
        if (picked.size() >= kMaxLineSelection) return false;
        picked.push_back(m.walk.current.mut);
        return PickCurrentTriangle(m, true);
    };
    if (!Piste(m, step)) return Fail(m, kLineWalkFailed);
    ShowMessage(m, "piste OK");
    for (auto t = picked.rbegin(); t != picked.rend(); ++t) ShowMessage(m, Text() << "fire " << *t);
    return true;
}

// Sets (or inverts) the picked flag of every triangle.
bool PickAll(ModelState& m, bool invert) {
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) return false;
        m.triangle.Set(kPicked, invert && !m.triangle.Has(kPicked));
        if (!WriteTriangle(m, mut)) return false;
    }
    return true;
}

// One triangle changed; false when the change is none of the known ones.
bool Change(TriangleRecord& t, int32_t change, int32_t number) {
    switch (change) {
    case kHide:
        t.Set(kFlax, true);
        return true;
    case kShow:
        t.Set(kFlax, false);
        return true;
    case kStraightContours:
        t.SetStraight(true);
        return true;
    case kSmoothContours:
        t.SetStraight(false);
        return true;
    case kMaterial:
        t.SetMaterial(number);
        return true; // the low 7 bits, read as signed
    case kSmoothing:
        t.SetSmoothing(static_cast<uint32_t>(number));
        return true;
    default:
        return false;
    }
}

} // namespace

bool SelectTriangles(ModelState& m, int32_t mode, const std::string& arg) {
    switch (mode) {
    case kSelectAtPoint:
        return SelectAtPoint(m, arg);
    case kSelectAlongLine:
        return SelectAlongLine(m, arg);
    case kSelectNone:
    case kSelectInvert:
        return PickAll(m, mode == kSelectInvert);
    default:
        return true;
    }
}

int32_t ChangeTriangles(ModelState& m, int32_t change, int32_t mut, const std::string& value) {
    const bool allPicked = mut == -1;
    ShowMessage(m, Text() << "bAllSelected " << (allPicked ? 1 : 0));
    int32_t first = allPicked ? 1 : mut, last = allPicked ? m.ntri : std::min(mut, m.ntri);
    if (!allPicked && mut <= 0) return 0;
    const int32_t number = LeadingWhole(value);
    int32_t changed = 0;
    for (int32_t t = first; t <= last; ++t) {
        if (!ReadTriangle(m, t)) return -1;
        if (allPicked && !m.triangle.Has(kPicked)) continue;
        if (Change(m.triangle, change, number)) ++changed;
        if (!WriteTriangle(m, t)) return -1;
    }
    return changed;
}

int32_t TriangleWithEdge(ModelState& m, int32_t a, int32_t b) {
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) return 0;
        const TriangleRecord& t = m.triangle;
        if (t.Has(kFreed)) continue;
        if ((t.pent1 == a && t.pent2 == b) || (t.pent2 == a && t.pent3 == b) ||
            (t.pent3 == a && t.pent1 == b))
            return mut;
    }
    return 0;
}

namespace {

// Calls each(pent) for the points numbered id, in ascending order: through the
// index when there is one, else over every point.
template <class Each>
void ForEachNumbered(const ModelState& m, int32_t id, const PointsByNumber* byNumber, Each each) {
    if (byNumber) {
        for (int32_t pent : byNumber->Numbered(id)) each(pent);
        return;
    }
    for (int32_t pent = 1; pent <= m.npts; ++pent)
        if (m.bxy.At(static_cast<size_t>(pent - 1)).pt == id) each(pent);
}

} // namespace

PointsByNumber::PointsByNumber(const ModelState& m) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    pairs.reserve(static_cast<size_t>(std::max(m.npts, 0)));
    for (int32_t pent = 1; pent <= m.npts; ++pent)
        pairs.emplace_back(m.bxy.At(static_cast<size_t>(pent - 1)).pt, pent);
    std::sort(pairs.begin(), pairs.end());
    numbers_.reserve(pairs.size());
    pents_.reserve(pairs.size());
    for (const auto& [number, pent] : pairs) {
        numbers_.push_back(number);
        pents_.push_back(pent);
    }
}

std::span<const int32_t> PointsByNumber::Numbered(int32_t id) const {
    const auto [first, last] = std::equal_range(numbers_.begin(), numbers_.end(), id);
    return {pents_.data() + (first - numbers_.begin()), static_cast<size_t>(last - first)};
}

int32_t AddressPoint(ModelState& m, int32_t id, const PointsByNumber* byNumber) {
    if (id < 0) {
        m.pointCursor += 1;
    } else {
        m.pointCursor = -1;
        int32_t copy = -1; // a link copy of the point, taken only when the point is not found
        bool twoFeatures = false;
        ForEachNumbered(m, id, byNumber, [&](int32_t pent) {
            const PointRecord& p = m.bxy.At(static_cast<size_t>(pent - 1));
            if (twoFeatures) return;
            if (p.find == 0) { // a boundary or breakline link copy
                if (copy < 0) copy = pent;
                return;
            }
            if (m.pointCursor < 0)
                m.pointCursor = pent;
            else if (p.find != m.bxy.At(static_cast<size_t>(m.pointCursor - 1)).find)
                twoFeatures = true;
        });
        if (twoFeatures) {
            ReportLine(m, Text() << "point number " << id << " belongs to more than one feature\n");
            m.pointCursor = -1;
            return -1;
        }
        if (m.pointCursor < 0) m.pointCursor = copy;
    }
    if (m.pointCursor < 1 || m.pointCursor > m.npts || !ReadPoint(m, m.pointCursor)) return -1;
    ShowMessage(m, Text() << "Found at " << m.pointCursor << " (" << m.point.pt << ')');
    return m.pointCursor;
}

std::vector<int32_t> LinkCopiesOf(ModelState& m, int32_t pent, const PointsByNumber* byNumber) {
    std::vector<int32_t> copies;
    if (pent < 1 || pent > m.npts) return copies;
    const PointRecord p = m.bxy.At(static_cast<size_t>(pent - 1));
    ForEachNumbered(m, p.pt, byNumber, [&](int32_t other) {
        const PointRecord& c = m.bxy.At(static_cast<size_t>(other - 1));
        if (other != pent && c.find == 0 && c.x == p.x && c.y == p.y) copies.push_back(other);
    });
    return copies;
}

int32_t ApplyPointSetting(ModelState& m, int32_t pent, int32_t setting, const Variant& value) {
    if (!ReadPoint(m, pent)) return -1;
    PointRecord& p = m.point;
    int32_t result = pent;
    switch (setting) {
    case kPointModelled:
        if (value.AsLong() == 0) {
            p.Set(kNonc, true);
        } else {
            p.Set(kNonc, false);
            p.Set(kExcl, false);
        }
        break;
    case kPointBreakline:
        p.Set(kBseg, value.AsLong() == 1);
        break;
    case kPointPosition: {
        const std::string text = value.AsString().substr(0, 127);
        const double x = CsvNumber(0, text), y = CsvNumber(1, text), z = CsvNumber(2, text);
        for (double v : {x, y, z})
            if (!(std::fabs(v) <= kMaxCoordinate)) return -1;
        // The mesh changes when the point moves in plan, or gains or loses its
        // level: a point without one (kNoLevel) stays out of the mesh, and one
        // given a level again is back in it unless it is not to be modelled.
        const bool level = z != kNoLevel;
        const bool comesBack = level && p.Has(kExcl) && !p.Has(kNonc);
        const bool moved = std::fabs(x - p.x) > 0.001 || std::fabs(y - p.y) > 0.001;
        result = moved || comesBack || level != (p.z != kNoLevel) ? 1 : 0;
        if (comesBack) p.Set(kExcl, false);
        p.x = x;
        p.y = y;
        p.z = z;
        break;
    }
    default:
        break;
    }
    return WritePoint(m, pent) ? result : -1;
}

int32_t LeadingWhole(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    long long value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? std::numeric_limits<int32_t>::min()
                                     : std::numeric_limits<int32_t>::max();
    if (r.ec != std::errc()) return 0;
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

} // namespace TESSELLib
