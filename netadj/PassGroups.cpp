// Observation passes: the known points and the measurement blocks become
// observation groups, written to the band file.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "LsqDataFile.h"
#include "LsqGeometry.h"
#include "LsqSections.h"
#include "NetadjConstants.h"
#include "NetadjTexts.h"
#include "NetworkAdjustment.h"
#include "PassSupport.h"
#include "core/VbNumber.h"

namespace Netadj {

namespace {

double Square(double v) {
    return v * v;
}
double WeightOf(double variance) {
    return variance > 0 ? 1.0 / variance : 1.0;
}

// Tests for unreadable numbers alone. A field that is merely missing passes, so callers still
// compare its value with a threshold or check for Present.
bool AnyInvalid(const LsqDataFile& file, std::initializer_list<Role> roles) {
    for (Role role : roles) {
        if (file.Number(role).state == FieldState::Invalid) return true;
    }
    return false;
}

// Works on the current coordinates e and n, not on knownE and knownN, so its result follows the
// points as they change between builds.
double PlanDistance(const Point& a, const Point& b) {
    return std::hypot(b.e - a.e, b.n - a.n);
}

// The three values of an entry's band-file line, by the group's kind.
struct BandValues {
    double first = 0, second = 0, third = 0;
};

// Chooses which fields fill the three value columns. The writer puts the entry's weight between
// second and third, so the order here must match the order in BuildGroups.
BandValues BandValuesOf(GroupKind kind, const Entry& entry) {
    switch (kind) {
    case GroupKind::KnownLevels:
        return {entry.givenZ, 0, entry.sigma};
    case GroupKind::KnownPlan:
        return {entry.givenE, entry.givenN, entry.sigma};
    case GroupKind::SetUp:
        // A set-up line can carry two observations. The common weight column belongs to the
        // direction, so the weight of the distance takes the third place.
        return {entry.direction, entry.distance, entry.distanceWeight};
    case GroupKind::TrigHeights:
    case GroupKind::Levelling:
        return {entry.reading, 0, 0};
    case GroupKind::RegisteredLevels:
        return {entry.givenZ, 0, 0};
    case GroupKind::RegisteredPoints:
        return {entry.givenE, entry.givenN, 0};
    }
    return {};
}

} // namespace

// Returns the amount that Direction adds to a measured direction, in gon. It depends on which end
// is the station, so from and to may not be swapped.
double PassEngine::GridCorrection(const Point& from, const Point& to) const {
    const double dN = to.n - from.n, dE = to.e - from.e;
    auto zone = [&](double c1, double c2, double c3) {
        // The result is proportional to dE, so a line with equal eastings gets none. With code 1,
        // from.n = 119000 and dN = dE = 10000, the second term vanishes and 0.1 * 26.019 * 0.1 *
        // 1e-4 gives 0.000026019.
        return (dN * 1e-5 * c1 + (from.n * 1e-5 - c2) * c3) * dE * 1e-5 * 1e-4;
    };
    switch (settings_.gridCode) {
    case 1:
        return zone(26.019, 1.19, 78.056);
    case 2:
        return zone(26.012, 2.65, 78.043);
    case 3: {
        const double r = MeanEarthRadius(settings_);
        // Both eastings are taken from the false easting, with the station counted twice. With a
        // false easting of 500000, from.e = 560000 and to.e = 590000 give 2 * 60000 + 90000 =
        // 210000.
        const double q = 2 * from.e + to.e - 3 * settings_.falseEasting;
        const double c = q / (2 * r * r);
        return dN * c * (1 - q * c * 2 / 9) * kGridCorrectionGonPerRadian * 1e-4;
    }
    default:
        return 0.0;
    }
}

// Walks the whole data file and builds the observation groups of one pass.
class PassEngine::GroupWalker {
public:
    // A walker serves one pass: its state starts at the field defaults and is not reset by Walk.
    // Its results go straight into the engine's groups, counts, skipped records and listing items,
    // which BuildGroups empties beforehand.
    GroupWalker(PassEngine& engine, BuildMode mode) : e_(engine), mode_(mode) {}

    Failure Walk(FailureDetail& detail) {
        LsqDataFile file;
        if (!e_.run_.OpenData(e_.dataPath_, file)) return detail.failure = Failure::OpenData;
        // Settings change while the file is read and hold from their place onwards, so a new walk
        // must not begin with the values left at the end of the previous one.
        ResetPassSettings(e_.settings_);
        SectionTracker tracker;
        bool afterPolar = false;
        for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
            if (kind == RecordKind::Setting) {
                // Settings that follow a POL record are passed over. The flag is untouched by a
                // setting, so a whole run of them is ignored until the next data or title record.
                if (!afterPolar && !Setting(file.Text())) return FailAt(detail, Failure::BadSetting, file);
                continue;
            }
            if (kind != RecordKind::Data && kind != RecordKind::Title) continue;
            afterPolar = kind == RecordKind::Data && file.StartsWith("POL");
            // The section has to be taken before Update changes it: Marker compares old and new to
            // tell entry into a section from a further block inside it.
            const Section before = tracker.Current();
            const bool marker = tracker.Update(kind, file);
            if (marker) {
                Marker(before, tracker);
                continue;
            }
            if (kind != RecordKind::Data) continue;
            bool defined = true;
            if (tracker.Current() == Section::Known) {
                KnownPoint(file);
            } else if (tracker.Current() == Section::Measurement) {
                defined = BlockRecord(tracker.CurrentBlock(), tracker.BlockNumber(), file);
            }
            if (!defined) Skip(file);
        }
        // No marker follows the last group, so it is closed here; otherwise it would be neither
        // counted nor stored.
        Close();
        return Failure::None;
    }

private:
    bool plan() const { return e_.kind_ == PassKind::Plan; }
    Point& P(int index) { return e_.run_.points[index]; }

    // A record that names a point missing from the provisional list is left out (a
    // set-up with all its lines); each one is reported, so nothing goes silently.
    void Skip(const LsqDataFile& file) {
        SkippedRecord skipped{file.LineNumber(), file.Name(), file.StartsWith("OPST")};
        // The message is shown in the first build alone, as later builds meet the same records
        // again. The list is refilled each time because BuildGroups clears it.
        if (mode_ == BuildMode::First) {
            e_.progress_("\r\n" + SkippedText(skipped) + "\r\n");
        }
        e_.skipped_.push_back(std::move(skipped));
    }

    // False for a setting that would make the geometry impossible.
    bool Setting(const std::string& text) {
        SettingScope scope = ApplySetting(e_.settings_, text);
        if (scope == SettingScope::Invalid) return false;
        if (scope == SettingScope::Unknown) {
            if (mode_ == BuildMode::First) e_.progress_(Texts::kUnknownSetting + text);
            return true;
        }
        const SettingScope own = plan() ? SettingScope::Plan : SettingScope::Levels;
        // A setting for the other pass has been applied by now; it is just kept out of this pass's
        // listing.
        if (scope != own && scope != SettingScope::Both) return true;
        if (open_) {
            auto& notes = group_.notes;
            // The note remembers the index of the entry it follows: 2 after three entries, -1 when
            // the group has none yet.
            std::pair<int, std::string> note(static_cast<int>(group_.entries.size()) - 1, text);
            // A group holds at most 20 notes. From then on each new one replaces the last, leaving
            // the first 19 and the newest.
            if (notes.size() >= 20) {
                notes.back() = std::move(note);
            } else {
                notes.push_back(std::move(note));
            }
        } else {
            e_.listingItems_.push_back({-1, text, false});
        }
        return true;
    }

    // A marker ends whatever group is open. Known points get a single group on entry to their
    // section, while NET and GEOM blocks wait for a set-up record before opening one.
    void Marker(Section before, const SectionTracker& tracker) {
        Close();
        if (tracker.Current() == Section::Known && before != Section::Known) {
            Open(plan() ? GroupKind::KnownPlan : GroupKind::KnownLevels, 0, -1);
        }
        // The marker that enters the measurement section does not count as a block boundary here.
        // At later ones the station and the skip flag are dropped, so lines of a new block cannot
        // attach to the previous block's set-up.
        if (tracker.Current() == Section::Measurement && before == Section::Measurement) {
            e_.listingItems_.push_back({-1, {}, true});
            skipSetUp_ = false;
            station_ = -1;
            Block block = tracker.CurrentBlock();
            if (block == Block::Blok) {
                // A registered block has no set-up records, so its one group opens at the marker
                // and takes all its points.
                Open(plan() ? GroupKind::RegisteredPoints : GroupKind::RegisteredLevels,
                     tracker.BlockNumber(), -1);
            }
        }
    }

    // Closing first makes sure that a group still being filled is counted and stored before group_
    // is overwritten.
    void Open(GroupKind kind, int block, long station) {
        Close();
        group_ = Group{};
        group_.kind = kind;
        group_.block = block;
        group_.station = station;
        group_.setUp = setUp_;
        open_ = true;
    }

    void KnownPoint(const LsqDataFile& file) {
        if (!open_) return;
        int index = e_.run_.PointOf(file);
        if (index < 0) return;
        Point& p = P(index);
        FieldNumber e = file.Number(Role::First), n = file.Number(Role::Second), z = file.Number(Role::Level);
        // The column with the standard error depends on the pass: the plan pass reads it under the
        // Heights role, the levels pass under LevelError.
        FieldNumber error = file.Number(plan() ? Role::Heights : Role::LevelError);
        std::string origin(TrimSpaces(file.Field(Role::Remark).substr(0, 19)));
        // Without a usable error the point is fixed, status F, with the constant kFixedPointError
        // as sigma. An error of at least 0.000001 makes it an observed point, status K; a smaller
        // or negative one is reported and the point stays fixed.
        double sigma = kFixedPointError;
        char status = 'F';
        if (error.state == FieldState::Present) {
            if (error.value < 0.000001) {
                if (mode_ == BuildMode::First) {
                    e_.progress_(std::string(plan() ? Texts::kBadPointError : Texts::kBadLevelError) +
                                 p.name + "\r\n");
                }
            } else {
                sigma = error.value;
                status = 'K';
            }
        }
        Entry entry;
        entry.point = index;
        if (plan()) {
            // Both coordinates are needed. Leaving here keeps the point's earlier status and
            // origin and adds no entry.
            if (e.state != FieldState::Present || n.state != FieldState::Present) return;
            p.knownE = e.value;
            p.knownN = n.value;
            p.planError = status == 'K' ? sigma : kMissing;
            p.planStatus = status;
            // The first build starts the point from its known coordinates, which the distances and
            // grid corrections then use. Later builds keep the coordinates the point has by then.
            if (mode_ == BuildMode::First) {
                p.e = e.value;
                p.n = n.value;
            }
            entry.givenE = e.value;
            entry.givenN = n.value;
            // A sigma of 0.01 gives 2 / 0.0001 = 20000 here, against 10000 for a level with the
            // same sigma.
            entry.weight = 2 / Square(sigma);
        } else {
            if (z.state != FieldState::Present) return;
            p.knownZ = z.value;
            p.levelError = status == 'K' ? sigma : kMissing;
            p.levelStatus = status;
            if (mode_ == BuildMode::First) p.z = z.value;
            entry.givenZ = z.value;
            entry.weight = 1 / Square(sigma);
        }
        entry.sigma = sigma;
        p.origin = origin;
        group_.entries.push_back(entry);
    }

    // False when the record names a point missing from the provisional list.
    bool BlockRecord(Block block, int blockNumber, const LsqDataFile& file) {
        // Direction and Bearing open their groups later, when the block number is no longer at
        // hand as a parameter.
        currentBlock_ = blockNumber;
        switch (block) {
        case Block::Net:
            if (file.StartsWith("OPST")) return SetUp(GroupKind::SetUp, blockNumber, file);
            // This test comes after the OPST test, so the next set-up record can end the skipping.
            if (skipSetUp_) return true;
            // The same record serves both passes: the plan pass takes direction and distance from
            // it, the levels pass a height difference.
            if (file.StartsWith("SATS")) return plan() ? Direction(file) : TrigHeight(file);
            if (file.StartsWith("GYRO") && plan()) return Bearing(file);
            return true;
        case Block::Geom:
            // Levelling blocks have no plan observations, so the plan pass leaves before looking
            // up names and reports nothing missing from them.
            if (plan()) return true;
            if (file.StartsWith("OPST")) return SetUp(GroupKind::Levelling, blockNumber, file);
            if (skipSetUp_ || !file.StartsWith("NIV")) return true;
            return StaffReading(file);
        case Block::Blok:
            if (file.StartsWith("POL") || file.StartsWith("OPST")) return true;
            return Registered(file);
        default:
            return true;
        }
    }

    // False means an undefined name. A true result can still leave index negative, so callers must
    // test it before using it as a point.
    bool Lookup(const LsqDataFile& file, int& index) {
        bool undefined = false;
        e_.FindTarget(file, index, undefined);
        return !undefined;
    }

    // Ends the previous set-up and records the new one's line number, which Open copies into each
    // group. In the plan pass no group opens yet, because the set number of the first direction is
    // not known here.
    bool SetUp(GroupKind kind, int blockNumber, const LsqDataFile& file) {
        Close();
        setUp_ = file.LineNumber();
        setNumber_ = 0;
        skipSetUp_ = false;
        int index = -1;
        bool defined = Lookup(file, index);
        station_ = index;
        if (plan()) {
            // Directions and distances need a station with coordinates, so without one all lines
            // up to the next set-up or block are passed over.
            skipSetUp_ = index < 0;
            return defined;
        }
        Role heightRole = kind == GroupKind::Levelling ? Role::LevelError : Role::Heights;
        FieldNumber h = file.Number(heightRole);
        // A value of -1 or lower counts as no height.
        const bool hasHeight = h.state == FieldState::Present && h.value > -1;
        // In the levels pass a set-up without a station point can still link its targets to one
        // another through its own unknown height. An instrument height needs a station point to
        // refer to, so a set-up that gives one is left out.
        if (index < 0) {
            if (hasHeight) {
                skipSetUp_ = true;
                return true;
            }
            // The station field holds a set-up number negated, so only a positive one
            // fits: held to the int range (a plain cast of a name like 1e30 is
            // undefined), and a name without a positive number counts as unnumbered.
            const long number = std::max(0, vb::ClampedInt(LeadingNumber(file.Name())));
            Open(kind == GroupKind::Levelling ? GroupKind::Levelling : GroupKind::TrigHeights, blockNumber,
                 number == 0 ? kUnnumberedSetUp : -number);
            return true;
        }
        Open(kind == GroupKind::Levelling ? GroupKind::Levelling : GroupKind::TrigHeights, blockNumber,
             index);
        if (hasHeight) {
            // The instrument height enters the group as an observation on the station itself,
            // ahead of the targets. A variance of zero or below gets the marker weight instead of
            // the 1 that WeightOf would give, and Count then adds no unknown for this set-up.
            Entry entry;
            entry.point = index;
            entry.reading = h.value;
            entry.stationEntry = true;
            const double variance = e_.settings_.apriori.instrumentHeight;
            entry.weight = variance <= 0 ? kFixedHeightMarker : 1.0 / variance;
            group_.entries.push_back(entry);
        }
        return true;
    }

    // Plan: opens the set-up's group, or a new one at a higher set number.
    void EnsureSetGroup(int blockNumber, int set) {
        // Records numbered 1, 1, 2, 1 open groups at the first and third; the last one stays in
        // the group of set 2, as the number can only rise within a set-up. A record without a
        // number counts as 0 and joins the open group.
        if (!open_ || set > setNumber_) {
            Open(GroupKind::SetUp, blockNumber, station_);
            setNumber_ = std::max(set, setNumber_);
        }
    }

    double DirectionWeight(double distance) const {
        const AprioriErrors& a = e_.settings_.apriori;
        // Centring variances are lengths squared, so dividing by the squared distance turns them
        // into angular ones. A centring sum of 4 at distance 100 gives 0.0004; with an angle
        // variance of 0.0001 the weight is 1 / 0.0005 = 2000. Callers reject distances near zero
        // first.
        return WeightOf((a.targetCentring + a.instrumentCentring) / Square(distance) + a.horizontalAngle);
    }

    bool Direction(const LsqDataFile& file) {
        int target = -1;
        if (!Lookup(file, target)) return false;
        // A line with an unreadable number is dropped with true, since false would report its
        // point as missing from the provisional list.
        if (AnyInvalid(file, {Role::First, Role::Second, Role::Level, Role::Heights})) return true;
        // The group is ensured before the target is checked, so a new set begins even when its
        // first line yields no entry.
        EnsureSetGroup(currentBlock_, SetNumberOf(file));
        // The station is missing for lines that come before the first set-up record of a block.
        if (target < 0 || station_ < 0) return true;
        const Point& s = P(station_);
        const Point& t = P(target);
        const double distance = PlanDistance(s, t);
        // Coinciding points have no direction between them, and the weights divide by this
        // distance squared.
        if (distance < 1e-10) return true;
        const double direction = file.Number(Role::First).value;
        const double zenith = file.Number(Role::Second).value;
        const double slope = file.Number(Role::Level).value;
        Entry entry;
        entry.point = target;
        entry.zenith = zenith;
        entry.slope = slope;
        entry.targetHeight = file.Number(Role::Heights).value;
        // A line without a direction can still give a distance, and the other way round, so each
        // part sets its own weight.
        if (direction > -1) {
            entry.gridCorrection = e_.GridCorrection(s, t);
            entry.direction = direction + entry.gridCorrection;
            entry.weight = DirectionWeight(distance);
        }
        if (slope > 0) {
            // Zenith angles are in gon, so a slope of 50 at 90 gon becomes 50 * 0.98769 = 49.38.
            // The absolute value makes readings beyond 200 gon give a positive length too. A
            // zenith of -400 or lower counts as none, and the slope is taken as horizontal.
            entry.distance = zenith > -400 ? slope * std::fabs(std::sin(zenith * kPi / 200)) : slope;
            const AprioriErrors& a = e_.settings_.apriori;
            entry.distanceWeight =
                WeightOf((a.slopeDistance + a.targetCentring + a.instrumentCentring) / Square(distance) +
                         a.slopeDistancePpm);
        }
        if (entry.weight > 0 || entry.distanceWeight > 0) group_.entries.push_back(entry);
        return true;
    }

    bool Bearing(const LsqDataFile& file) {
        int target = -1;
        if (!Lookup(file, target)) return false;
        FieldNumber bearing = file.Number(Role::First);
        if (bearing.state != FieldState::Present) return true;
        // The set number stays as it was, so a following direction with a higher one still opens a
        // group of its own.
        if (!open_) Open(GroupKind::SetUp, currentBlock_, station_);
        if (target < 0 || station_ < 0) return true;
        const double distance = PlanDistance(P(station_), P(target));
        if (distance < 1e-10) return true;
        Entry entry;
        entry.point = target;
        // The flag makes Count treat this as a bearing: it needs no orientation unknown, unlike a
        // direction, and it gets no grid correction here.
        entry.bearing = true;
        entry.direction = bearing.value;
        entry.weight = DirectionWeight(distance);
        group_.entries.push_back(entry);
        return true;
    }

    // Turns a zenith angle into a reading, target height minus height difference, so it can share
    // one form with staff readings. Lines are dropped when no group is open, as their set-up then
    // has nothing to hold them.
    bool TrigHeight(const LsqDataFile& file) {
        int target = -1;
        if (!Lookup(file, target)) return false;
        if (!open_ || target < 0) return true;
        if (AnyInvalid(file, {Role::Second, Role::Level, Role::Heights})) return true;
        const double t = file.Number(Role::Heights).value;
        const double z = file.Number(Role::Second).value;
        const double s = file.Number(Role::Level).value;
        if (t < -10 || z < 0) return true;
        // Angles beyond 200 gon are folded back, so 310 becomes 90 and the sine is not negative
        // for angles up to 400.
        const double zr = (z > 200 ? 400 - z : z) * kPi / 200;
        const Settings& set = e_.settings_;
        double radius = MeanEarthRadius(set);
        // Written as a negated comparison so that a radius that is not a number also falls back.
        if (!(radius >= kLeastEarthRadius)) radius = kFallbackEarthRadius;
        const double k = set.refraction == kRefractionAsDefault ? kDefaultRefraction : set.refraction;
        Entry entry;
        entry.point = target;
        entry.zenith = z;
        entry.slope = s;
        entry.targetHeight = t;
        double length = s;
        if (s > 0) {
            // With target height 1.5, slope 100 and zenith 80 gon, the reading is 1.5 - 30.902 =
            // -29.402.
            entry.reading = t - s * std::cos(zr);
        } else {
            // Without a measured slope the length comes from the coordinates, which needs a
            // station point. Such lines of a free set-up are dropped.
            if (station_ < 0) return true;
            const double d = PlanDistance(P(station_), P(target));
            if (!(d > 0) || std::sin(zr) == 0) return true;
            const double slant = d / std::sin(zr);
            // The last term covers earth curvature less refraction. With k = 0.13, a slant of 1000
            // and a radius of 6380000 it is 0.87 * 1000000 / 12760000 = 0.068.
            entry.reading = t - (slant * std::cos(zr) + (1 - k) * slant * slant / (2 * radius));
            length = d;
        }
        const AprioriErrors& a = set.apriori;
        // At twice the length the angle part of the variance grows fourfold and the refraction
        // part sixteenfold, while the target height part stays the same.
        entry.weight =
            WeightOf(a.verticalAngle * Square(length) +
                     a.refraction * Square(Square(length)) / (4 * Square(radius)) + a.targetHeight);
        group_.entries.push_back(entry);
        return true;
    }

    bool StaffReading(const LsqDataFile& file) {
        int target = -1;
        if (!Lookup(file, target)) return false;
        if (!open_ || target < 0) return true;
        if (AnyInvalid(file, {Role::LevelError, Role::Second})) return true;
        FieldNumber reading = file.Number(Role::LevelError);
        if (reading.state != FieldState::Present) return true;
        const double sigma = std::sqrt(e_.settings_.apriori.spiritLevelling);
        FieldNumber spread = file.Number(Role::Second);
        Entry entry;
        entry.point = target;
        entry.reading = reading.value;
        entry.weight = WeightOf(Square(sigma));
        // The spread is in thousandths of the reading's unit and is added to sigma before
        // squaring. Sigma 0.001 with a spread of 1 gives 1 / 0.002² = 250000 instead of 1000000.
        // Spreads up to 0.01 count as none.
        if (spread.state == FieldState::Present && spread.value / 1000 > 0.00001) {
            entry.weight = 1.0 / Square(spread.value / 1000 + sigma);
        }
        group_.entries.push_back(entry);
        return true;
    }

    // Takes the point's coordinates in the block's own system. They are kept in the entry and do
    // not touch the point, since each block is related to the network by a transformation.
    bool Registered(const LsqDataFile& file) {
        int target = -1;
        if (!Lookup(file, target)) return false;
        if (!open_ || target < 0) return true;
        Entry entry;
        entry.point = target;
        if (plan()) {
            FieldNumber e = file.Number(Role::First), n = file.Number(Role::Second);
            if (e.state != FieldState::Present || n.state != FieldState::Present) return true;
            entry.givenE = e.value;
            entry.givenN = n.value;
            entry.weight = 2 / e_.settings_.apriori.registeredPlan;
        } else {
            FieldNumber z = file.Number(Role::Level);
            if (z.state != FieldState::Present) return true;
            entry.givenZ = z.value;
            entry.weight = 1 / e_.settings_.apriori.registeredLevel;
        }
        group_.entries.push_back(entry);
        return true;
    }

    // Closes the open group: drops groups too small to use and counts the rest.
    void Close() {
        if (!open_) return;
        open_ = false;
        Group& g = group_;
        // A height set-up has an unknown of its own, so a single reading says nothing about any
        // point; a registered plan block likewise needs two points to be placed.
        size_t minimum = 1;
        if (g.kind == GroupKind::TrigHeights || g.kind == GroupKind::Levelling ||
            g.kind == GroupKind::RegisteredPoints) {
            minimum = 2;
        }
        if (g.entries.size() < minimum) {
            // The settings noted in a dropped group took effect all the same, so they move to the
            // listing as separate lines.
            if (!g.notes.empty()) {
                for (auto& note : g.notes) e_.listingItems_.push_back({-1, note.second, false});
            }
            return;
        }
        Count(g);
        // The item holds the index the group is about to get, so it must be added before the push.
        // Counting also comes first, because the push moves the group's entries away.
        e_.listingItems_.push_back({static_cast<int>(e_.groups_.size()), {}, false});
        e_.groups_.push_back(std::move(g));
    }

    void Count(const Group& g) {
        PassCounts& c = e_.counts_;
        bool direction = false, marker = false;
        for (const Entry& entry : g.entries) {
            // Activity matters for known points alone; entries of the other kinds are counted
            // whatever the point's state.
            const bool active = e_.IsActive(entry.point);
            switch (g.kind) {
            case GroupKind::KnownPlan:
            case GroupKind::KnownLevels: {
                if (!active) break;
                char status =
                    g.kind == GroupKind::KnownPlan ? P(entry.point).planStatus : P(entry.point).levelStatus;
                if (status == 'F') ++c.fixedPoints;
                if (status == 'K')
                    ++(g.kind == GroupKind::KnownPlan ? c.observedCoordinates : c.observedLevels);
                break;
            }
            case GroupKind::SetUp:
                // One entry can count as both a direction and a distance. A direction, but not a
                // bearing, also calls for an orientation unknown.
                if (entry.weight > 0) {
                    ++(entry.bearing ? c.bearings : c.directions);
                    direction = direction || !entry.bearing;
                }
                if (entry.distanceWeight > 0) ++c.distances;
                break;
            case GroupKind::TrigHeights:
            case GroupKind::Levelling:
                // A fixed instrument height is no observation, and it settles the set-up's height,
                // so the group adds no unknown either.
                if (entry.weight == kFixedHeightMarker) {
                    marker = true;
                } else if (entry.stationEntry) {
                    ++c.instrumentHeights;
                } else {
                    ++(g.kind == GroupKind::TrigHeights ? c.trigHeights : c.spiritLevels);
                }
                break;
            case GroupKind::RegisteredPoints:
                ++c.registeredPoints;
                break;
            case GroupKind::RegisteredLevels:
                ++c.registeredLevels;
                break;
            }
        }
        if ((g.kind == GroupKind::SetUp && direction) ||
            ((g.kind == GroupKind::TrigHeights || g.kind == GroupKind::Levelling) && !marker)) {
            ++c.orientations;
        }
        if (g.kind == GroupKind::RegisteredPoints || g.kind == GroupKind::RegisteredLevels) {
            ++c.transformations;
        }
    }

    PassEngine& e_;
    BuildMode mode_;
    Group group_;
    bool open_ = false;
    // Index of the current station in the run's points, or -1 when there is none.
    int station_ = -1;
    // Highest set number opened since the last set-up record.
    int setNumber_ = 0;
    int setUp_ = 0;
    int currentBlock_ = 0;
    // Set when the current set-up cannot be used; cleared by the next set-up record or block
    // marker.
    bool skipSetUp_ = false;
};

std::string SkippedText(const SkippedRecord& skipped) {
    return (skipped.setUp ? Texts::kSkippedSetUp : Texts::kSkippedLine) + Int(skipped.line, 0) +
           Texts::kSkippedName + skipped.name;
}

// Rebuilds all results of the pass from the data file, then derives the balance of observations
// and unknowns. When the walk fails it returns at once, leaving the groups gathered so far and the
// totals not computed. An empty band path means that no file is written.
Failure PassEngine::BuildGroups(BuildMode mode, const std::string& bandFilePath, FailureDetail& detail) {
    groups_.clear();
    skipped_.clear();
    listingItems_.clear();
    counts_ = {};
    GroupWalker walker(*this, mode);
    if (Failure f = walker.Walk(detail); f != Failure::None) return f;

    const int k = UnknownsPerPoint(kind_);
    const PassCounts& c = counts_;
    // Registered points and observed coordinates count twice in plan, once for each coordinate.
    // Fixed points are no observations.
    counts_.observations =
        kind_ == PassKind::Plan
            ? c.directions + c.distances + c.bearings + 2 * c.registeredPoints + 2 * c.observedCoordinates
            : c.trigHeights + c.spiritLevels + c.instrumentHeights + c.registeredLevels + c.observedLevels;
    // Each transformation has k * k unknowns and each active point k, less those of the fixed
    // points. With k = 2, one transformation, two fixed points, ten active points and three
    // orientations this is ((2 - 2) + 10) * 2 + 3 = 23.
    parameters_ = ((c.transformations * k - c.fixedPoints) + active_) * k + c.orientations;
    degreesOfFreedom_ = counts_.observations - parameters_;

    if (bandFilePath.empty()) return Failure::None;
    // Binary mode keeps the written line ends as they are on each platform.
    std::ofstream band(bandFilePath, std::ios::binary | std::ios::trunc);
    if (!band) return detail.failure = Failure::BandFile;
    for (const Group& g : groups_) {
        // The header line gives the number of entry lines that follow, so a reader knows where the
        // next group starts.
        band << Int(static_cast<int>(g.kind), 0) << ' ' << Int(static_cast<long long>(g.entries.size()), 0)
             << ' ' << Int(g.block, 0) << ' ' << Int(g.station, 0) << "\r\n";
        for (const Entry& entry : g.entries) {
            const BandValues v = BandValuesOf(g.kind, entry);
            band << Int(entry.bearing ? -entry.point : entry.point, 0) << ' ' << Fixed(v.first, 0, 6) << ' '
                 << Fixed(v.second, 0, 6) << ' ' << Fixed(entry.weight, 0, 6) << ' ' << Fixed(v.third, 0, 6)
                 << "\r\n";
        }
    }
    if (!band) return detail.failure = Failure::BandFile;
    return Failure::None;
}

} // namespace Netadj
