#include "RoadTransfer.h"

#include "GridGeometry.h"
#include "RoadGrids.h"
#include "RoadTolerances.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "exchange/TrimLink.h"
#include "frmRoads.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace vn::roads {

namespace {

using vn::grid::Grid;

constexpr double kHalfSection = 50.0; // m each side of the centre line
constexpr double kDefaultInterval = 10.0;
constexpr double kRoadStartInterval = 10.0; // BeginRoad's interval argument, as the engine expects it

std::string TypeOf(const Grid& g, int row, int col) {
    return vb::Trim(g.TextView(row, col));
}

bool Ok(std::int32_t answer) {
    return answer == kTrimLinkSuccess;
}

// A transition turns right unless an entry transition has a negative RL or an
// exit one (origin nearer its end, ties counting as exit) a positive RL.
bool TransitionTurnsRight(const HorizontalElement& e) {
    const double length = e.length.value_or(0.0);
    const bool entry = std::fabs(e.origin - e.start) < std::fabs(e.origin - (e.start + length));
    return !((entry && e.radius < 0) || (!entry && e.radius > 0));
}

bool SendHorizontal(TrimLink& link, const Grid& h) {
    const std::vector<HorizontalElement> elements = HorizontalElements(h);
    const double defaultRadius = link.GetDefaultRadius();
    for (size_t i = 0; i < elements.size(); ++i) {
        const HorizontalElement& e = elements[i];
        const double length = e.length.value_or(0.0);
        std::int32_t answer = kTrimLinkSuccess;
        switch (e.type) {
        case 'S':
            answer = link.AddStraight(e.bearing, length);
            break;
        case 'A':
            answer = link.AddArc(e.bearing, length, std::fabs(e.radius), e.radius > 0);
            break;
        case 'T': {
            const double start =
                i > 0 && elements[i - 1].type == 'A' ? elements[i - 1].radius : defaultRadius;
            const double end = i + 1 < elements.size() && elements[i + 1].type == 'A' ? elements[i + 1].radius
                                                                                      : defaultRadius;
            answer = link.AddTransition(e.bearing, length, start, end, TransitionTurnsRight(e));
            break;
        }
        case 'E':
            answer = link.AddStraight(e.bearing, 0.0);
            break;
        default:
            continue;
        }
        if (!Ok(answer)) return false;
    }
    return true;
}

bool SendVertical(TrimLink& link, const Grid& v) {
    for (int row = 1; row < v.Rows(); ++row) {
        const std::string type = TypeOf(v, row, kVrtType);
        const double chainage = CellValue(v, row, kVrtStartChain), level = CellValue(v, row, kVrtLevel);
        std::int32_t answer = kTrimLinkSuccess;
        if (type == "Straight" || type == "End")
            answer = link.AddVerticalPoint(chainage, level);
        else if (type == "Arc")
            answer = link.AddVerticalCurve(chainage, level, CellValue(v, row, kVrtRadius));
        if (!Ok(answer)) return false;
    }
    return true;
}

void SendSections(TrimLink& link, const RoadTransferInput& in, AlignmentQueries& queries) {
    double s = FirstStartChain(in.gridHRZ), e = LastStartChain(in.gridHRZ);
    // A typed limit narrows the road, never widens it: the sections follow
    // the road's own chainages, whatever range is typed (0,1e12).
    if (!vb::Trim(in.limit).empty()) {
        s = std::max(s, Qivutils::GetCommaFieldVal(0, in.limit));
        e = std::min(e, Qivutils::GetCommaFieldVal(1, in.limit));
    }
    double interval = vb::Val(in.interval);
    if (interval < 1) interval = kDefaultInterval;
    double x = 0, y = 0, z = 0, b = 0;
    double c = s + kEndInset;
    if (!queries.QuickGetXY(c, 0, x, y, z, b)) return;
    for (; c < e; c = NextChainage(in.gridHRZ, c, interval)) {
        if (!queries.QuickGetXY(c, 0, x, y, z, b)) continue;
        const double across = b + std::numbers::pi / 2;
        const double pe = x - kHalfSection * std::sin(across), pn = y - kHalfSection * std::cos(across);
        const double qe = x + kHalfSection * std::sin(across), qn = y + kHalfSection * std::cos(across);
        const double a = std::atan2(qe - pe, qn - pn);
        for (const SectionPoint& p : in.groundSection(pe, pn, qe, qn))
            link.AddSectionPoint((p.easting - pe) * std::sin(a) + (p.northing - pn) * std::cos(a),
                                 p.level - z, p.code);
    }
}

// One pass of the sequence; nullopt when the engine refused something on the way.
std::optional<bool> SendRoad(TrimLink& link, bool send, const RoadTransferInput& in,
                             AlignmentQueries& queries) {
    if (link.Connect(0, TrimLinkKind::SurfaceOrRoad, in.folder, in.name, 0) == 0) return std::nullopt;
    const Grid& h = in.gridHRZ;
    if (!Ok(link.BeginRoad(send, in.name, CellValue(h, 1, kHrzStartChain), CellValue(h, 1, kHrzNorthing),
                           CellValue(h, 1, kHrzEasting),
                           BearingOfText(h.TextView(1, kHrzStartBrg)).value_or(0.0))))
        return std::nullopt;
    if (!SendHorizontal(link, h) || !SendVertical(link, in.gridVRT)) return std::nullopt;
    if (in.groundSection) SendSections(link, in, queries);
    return link.EndRoad() != 0;
}

} // namespace

std::vector<SectionPoint> SectionReportPoints(const std::string& reportText) {
    std::vector<SectionPoint> points;
    std::istringstream lines(reportText);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (std::count(line.begin(), line.end(), ',') <= 4) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        std::string code = fields.size() > 7 ? fields[7] : "";
        if (code.size() > 2) code = code.substr(1, code.size() - 2);
        if (vb::Trim(code).empty()) continue;
        points.push_back({vb::Val(fields[0]), vb::Val(fields[1]), vb::Val(fields[2]), code});
    }
    return points;
}

bool ExportRoadToTrimLink(const RoadTransferInput& input, AlignmentQueries& queries) {
    std::unique_ptr<TrimLink> link = CreateTrimLink();
    if (!link) {
        VN5::ShowMessage("The data-transfer engine is not installed: the road was not sent.",
                         vb::OKOnly + vb::Exclamation);
        return false;
    }
    bool send = true;
    for (;;) {
        const std::optional<bool> delivered = SendRoad(*link, send, input, queries);
        if (!delivered) return false;
        if (!*delivered && send &&
            VN5::ShowMessage("Upload Aborted! Do you want to create a DC file instead",
                             vb::YesNo + vb::Question) == vb::Yes) {
            send = false;
            link->CloseRoad();
            continue;
        }
        link->CloseRoad();
        if (*delivered) VN5::ShowMessage("Road uploaded correctly!");
        return *delivered;
    }
}

} // namespace vn::roads
