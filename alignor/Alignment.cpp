#include "Alignment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Constants.h"

namespace ROADSLib {
namespace {

AlignmentState WithOffset(AlignmentState state, double offset) {
    state.offset = offset;
    if (offset != 0.0) {
        state.easting += offset * state.cosTheta;
        state.northing -= offset * state.sinTheta;
    }
    return state;
}

AlignmentState OnStraight(const HrzRecord& r, double chainage) {
    AlignmentState state = StartState(r);
    const double d = chainage - r.startChainage;
    state.chainage = chainage;
    state.easting += d * r.sinBearing;
    state.northing += d * r.cosBearing;
    return state;
}

AlignmentState OnArc(const HrzRecord& r, double chainage) {
    AlignmentState state = StartState(r);
    const double turn = (chainage - r.startChainage) / r.radius;
    state.chainage = chainage;
    state.theta = NormaliseBearing(r.startBearing + turn);
    state.cosTheta = std::cos(state.theta);
    state.sinTheta = std::sin(state.theta);
    state.easting += r.radius * (r.cosBearing - state.cosTheta);
    state.northing -= r.radius * (r.sinBearing - state.sinTheta);
    return state;
}

std::optional<AlignmentState> OnTransition(const std::optional<AlignmentState>& origin, double chainage) {
    if (!origin) return std::nullopt;
    return ClothoidPoint(*origin, chainage);
}

std::optional<AlignmentState> RecordOrigin(const HrzRecord& r) {
    if (r.type != kTransition) return std::nullopt;
    return ClothoidOrigin(StartState(r), r.origin);
}

std::optional<AlignmentState> OnRecord(const HrzRecord& r, const std::optional<AlignmentState>& origin,
                                       double chainage, double offset) {
    std::optional<AlignmentState> state;
    switch (r.type) {
    case kStraight:
        state = OnStraight(r, chainage);
        break;
    case kArc:
        state = OnArc(r, chainage);
        break;
    case kTransition:
        state = OnTransition(origin, chainage);
        break;
    default:
        return std::nullopt;
    }
    if (!state) return std::nullopt;
    return WithOffset(*state, offset);
}

// Whole-circle bearing from (dE, dN) = (0, 1) clockwise, in [0, 2 pi).
double WholeCircleBearing(double dE, double dN) {
    return NormaliseBearing(std::atan2(dE, dN));
}

bool InPresetWindow(double chainage) {
    return chainage > kProjectPresetLow && chainage < kProjectPresetHigh;
}

// Corrections below this end the projection onto a transition: 1e-9 m, or for
// coordinates so large that their rounding exceeds it, a few units of their last place.
double NewtonTolerance(double e, double n) {
    return std::max(kNewtonTolerance, 8.0 * DBL_EPSILON * (std::fabs(e) + std::fabs(n)));
}

} // namespace

AlignmentState StartState(const HrzRecord& r) {
    AlignmentState state;
    state.chainage = r.startChainage;
    state.theta = r.startBearing;
    state.cosTheta = r.cosBearing;
    state.sinTheta = r.sinBearing;
    state.radius = r.radius;
    state.easting = r.startEasting;
    state.northing = r.startNorthing;
    return state;
}

std::optional<AlignmentState> PointOnRecord(const HrzRecord& record, double chainage, double offset) {
    return OnRecord(record, RecordOrigin(record), chainage, offset);
}

bool ValidHorizontalRecords(const std::vector<HrzRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const HrzRecord& r = records[i];
        const double values[] = {r.startChainage, r.startEasting, r.startNorthing, r.startBearing,
                                 r.sinBearing,    r.cosBearing,   r.radius,        r.origin};
        if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }))
            return false;
        const bool known = r.type == kStraight || r.type == kArc || r.type == kTransition || r.type == kEnd;
        if (!known || ((r.type == kArc || r.type == kTransition) && r.radius == 0.0)) return false;
        if (i > 0 && r.startChainage < records[i - 1].startChainage) return false;
    }
    return true;
}

Alignment::Alignment(std::vector<HrzRecord> records) : records_(std::move(records)) {
    chainages_.reserve(records_.size());
    origins_.reserve(records_.size());
    for (const HrzRecord& r : records_) {
        chainages_.push_back(r.startChainage);
        origins_.push_back(RecordOrigin(r));
    }
    const int n = static_cast<int>(records_.size());
    if (n >= 2 && records_.back().type == kEnd)
        closing_ = PointOnElement(n - 2, records_.back().startChainage, 0.0);
}

int Alignment::FindElementAt(double chainage) const {
    const auto after = std::upper_bound(chainages_.begin(), chainages_.end(), chainage);
    if (after == chainages_.begin() || after == chainages_.end()) return -1;
    const int element = static_cast<int>(after - chainages_.begin()) - 1;
    return records_[static_cast<size_t>(element)].type == kEnd ? -1 : element;
}

std::optional<AlignmentState> Alignment::TransitionOrigin(int element) const {
    return origins_[static_cast<size_t>(element)];
}

std::optional<AlignmentState> Alignment::PointOnElement(int element, double chainage, double offset) const {
    return OnRecord(records_[static_cast<size_t>(element)], TransitionOrigin(element), chainage, offset);
}

AlignmentState Alignment::SearchStart(int record) const {
    if (closing_ && record == static_cast<int>(records_.size()) - 1) return *closing_;
    return StartState(records_[static_cast<size_t>(record)]);
}

int Alignment::FindElementNear(double easting, double northing) const {
    // An element is a candidate when the point lies ahead of its start (or it is
    // the first element) and not ahead of the next record's start.
    const int n = static_cast<int>(records_.size());
    double previous = 1.0;
    int first = -1, best = -1;
    double bestOffset = kCandidateOffsetBound;
    auto consider = [&](int element) {
        const auto projection = ChOffOnElement(element, easting, northing);
        if (projection && std::fabs(projection->offset) < bestOffset) {
            bestOffset = std::fabs(projection->offset);
            best = element;
        }
    };
    int candidates = 0;
    for (int j = 0; j < n; ++j) {
        const AlignmentState start = SearchStart(j);
        const double ahead =
            (northing - start.northing) * start.cosTheta + (easting - start.easting) * start.sinTheta;
        if (previous >= 0.0 && ahead <= 0.0) {
            const int element = std::max(j - 1, 0);
            if (++candidates == 1) {
                first = element;
            } else {
                if (candidates == 2) consider(first);
                consider(element);
            }
        }
        previous = ahead;
    }
    return candidates <= 1 ? first : best;
}

std::optional<ChainageOffset> Alignment::ChOffOnElement(int element, double easting, double northing) const {
    if (element < 0 || static_cast<size_t>(element) + 1 >= records_.size())
        return std::nullopt; // no next record
    const HrzRecord& r = records_[static_cast<size_t>(element)];
    switch (r.type) {
    case kStraight:
        return ProjectOnStraight(r, easting, northing);
    case kArc:
        return ProjectOnArc(r, easting, northing);
    case kTransition:
        return ProjectOnTransition(element, easting, northing);
    default:
        return std::nullopt;
    }
}

std::optional<ChainageOffset> Alignment::ProjectOnStraight(const HrzRecord& r, double e, double n) const {
    const double dE = e - r.startEasting, dN = n - r.startNorthing;
    return ChainageOffset{r.startChainage + dN * r.cosBearing + dE * r.sinBearing,
                          dE * r.cosBearing - dN * r.sinBearing};
}

std::optional<ChainageOffset> Alignment::ProjectOnArc(const HrzRecord& r, double e, double n) const {
    const double centreE = r.startEasting + r.radius * r.cosBearing;
    const double centreN = r.startNorthing - r.radius * r.sinBearing;
    const double dE = e - centreE, dN = n - centreN;
    const double distance = std::hypot(dE, dN);
    if (distance < kCentreDistance) return std::nullopt;
    const double beta = WholeCircleBearing(dE, dN);
    double tangent, offset, turn;
    if (r.radius > 0.0) {
        tangent = beta + kHalfPi;
        if (tangent >= kTwoPi) tangent -= kTwoPi;
        offset = r.radius - distance;
        turn = tangent - r.startBearing;
        if (turn < 0.0) turn += kTwoPi;
    } else {
        tangent = beta - kHalfPi;
        if (tangent <= 0.0) tangent += kTwoPi;
        offset = distance + r.radius;
        turn = tangent - r.startBearing;
        if (turn > 0.0) turn -= kTwoPi;
    }
    // A point at the arc's start whose bearing rounds to just behind it would be
    // carried a whole circle round (and then to the arc's end): keep it at the start.
    if ((kTwoPi - std::fabs(turn)) * std::fabs(r.radius) < kJointTolerance)
        turn -= std::copysign(kTwoPi, turn);
    return ChainageOffset{r.startChainage + turn * r.radius, offset};
}

std::optional<ChainageOffset> Alignment::ProjectOnTransition(int element, double e, double n) const {
    const auto origin = TransitionOrigin(element);
    if (!origin) return std::nullopt;
    const double tolerance = NewtonTolerance(e, n);
    const double nextStart = records_[static_cast<size_t>(element) + 1].startChainage;
    double chainage = 0.5 * (records_[static_cast<size_t>(element)].startChainage + nextStart);
    double offset = 0.0;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const auto on = ClothoidPoint(*origin, chainage);
        if (!on) return std::nullopt;
        const AlignmentState p = WithOffset(*on, offset);
        const double g = p.easting - e, h = p.northing - n;
        const double across = g * p.cosTheta - h * p.sinTheta;
        offset -= across;
        const double scale = (p.radius - offset) / p.radius;
        if (scale < kMinimumScale) return std::nullopt;
        const double along = (g * p.sinTheta + h * p.cosTheta) / scale;
        chainage -= along;
        if (std::fabs(across) < tolerance && std::fabs(along) < tolerance)
            return ChainageOffset{chainage, offset};
    }
    return std::nullopt;
}

void Alignment::ConvertToXY(double chainage, double offset, double& easting, double& northing) const {
    const int element = FindElementAt(chainage);
    if (element < 0) {
        easting = northing = kNoAnswer;
        return;
    }
    const auto state = PointOnElement(element, chainage, offset);
    easting = state ? state->easting : 0.0;
    northing = state ? state->northing : 0.0;
}

double Alignment::ConvertToBrg(double chainage) const {
    const int element = FindElementAt(chainage);
    if (element < 0) return kNoAnswer;
    const auto state = PointOnElement(element, chainage, 0.0);
    return state ? state->theta : kNoAnswer;
}

ChainageOffset Alignment::ConvertToChOff(double easting, double northing, double presetChainage) const {
    const ChainageOffset none{kNoAnswer, kNoAnswer};
    int element = FindElementNear(easting, northing);
    const bool found = element >= 0;
    if (!found) element = static_cast<int>(records_.size()) - 2;
    if (element < 0) return none;
    const auto projection = ChOffOnElement(element, easting, northing);
    if (!projection) return none;
    if (!found) return InPresetWindow(presetChainage) ? *projection : none;
    const AlignmentState next = SearchStart(element + 1);
    if (projection->chainage > next.chainage + kJointTolerance)
        return ChainageOffset{next.chainage, std::hypot(easting - next.easting, northing - next.northing)};
    return *projection;
}

} // namespace ROADSLib
