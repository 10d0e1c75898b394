#include "LsqListing.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Heartbeat.h"
#include "LsqDataFile.h"
#include "LsqGeometry.h"
#include "LsqSections.h"
#include "NetadjConstants.h"
#include "NetadjTexts.h"
#include "PassSupport.h"

namespace Netadj {

namespace {

double Root(double v) {
    return v > 0 && std::isfinite(v) ? std::sqrt(v) : 0.0;
}

std::string Name10(std::string_view name) {
    return Text(name, 10, 10);
}

std::string TwoDigits(int v) {
    std::string s = Int(v, 0);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

// Lines of the formats below end in "\n"; files get CR LF, converted a block at a
// time so that the text is not held twice.
bool WriteCrLf(const std::string& path, const std::string& text, bool append = false) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) return false;
    constexpr size_t kBlock = size_t{1} << 16;
    std::string converted;
    converted.reserve(2 * kBlock);
    for (size_t from = 0; from < text.size(); from += kBlock) {
        converted.clear();
        for (char c : std::string_view(text).substr(from, kBlock)) {
            if (c == '\n') converted += '\r';
            converted += c;
        }
        out << converted;
    }
    return static_cast<bool>(out);
}

std::string WithoutLineFeedSpace(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool IsPresentValue(double v) {
    return IsPresent(v);
}

} // namespace

ErrorEllipse EllipseOf(double qEE, double qEN, double qNN, double sigma0) {
    ErrorEllipse ellipse;
    const double s = qEE + qNN;
    const double r = Root((qNN - qEE) * (qNN - qEE) + 4 * qEN * qEN);
    ellipse.pointError = Root(s) * sigma0;
    ellipse.major = Root((s + r) / 2) * sigma0;
    ellipse.minor = Root((s - r) / 2) * sigma0;
    double bearing = (qEN == 0 && qNN - qEE == 0) ? 0.0 : 0.5 * std::atan2(2 * qEN, qNN - qEE) * 200 / kPi;
    if (!std::isfinite(bearing)) bearing = 0;
    ellipse.bearingGon = bearing < 0 ? bearing + 200 : bearing;
    return ellipse;
}

ListingWriter::ListingWriter(const RunPoints& points, const Settings& settings, std::string dataPath,
                             std::string printFilePath, std::tm runTime)
    : points_(points), settings_(settings), dataPath_(std::move(dataPath)),
      printFilePath_(std::move(printFilePath)), runTime_(runTime) {}

double ListingWriter::Pv(double residual, double weight, double sigma0) const {
    if (sigma0 == 0 || !(weight > 0)) return 0.0;
    return std::fabs(residual) * std::sqrt(weight) / sigma0;
}

std::string ListingWriter::Flag(double pv) const {
    return pv > settings_.confidenceLimit ? "*" : " ";
}

// ---------------------------------------------------------------- observation part

bool ListingWriter::AppendPass(const PassEngine& engine, double sigma0) {
    const bool plan = engine.Kind() == PassKind::Plan;
    (plan ? planSigma0_ : levelSigma0_) = sigma0;
    weightedSquares_.fill(0.0);
    std::string out = "\n";
    out += plan ? "P L A N   A D J U S T M E N T\n" : "L E V E L   A D J U S T M E N T\n";
    out += "===================================\n\n\nSigma Zero:\n==========================\n\n";
    out += "Sigma Zero: " + Fixed(sigma0, 0, 2) + "\n\n\n";
    out += "Observation with O-C/SE  > " + Fixed(settings_.confidenceLimit, 0, 1) + " marked with *\n\n";
    out += "OBSERVATIONS:\n=============\n\n";
    for (const SkippedRecord& skipped : engine.Skipped()) out += SkippedText(skipped) + "\n";
    // The pass's text goes to the print file a block at a time, so that a large
    // network's observations are not held whole.
    constexpr size_t kPrintBlock = size_t{1} << 20;
    for (const ListingItem& item : engine.ListingItems()) {
        Heartbeat();
        if (item.group >= 0) {
            out += GroupSection(engine, engine.Groups()[item.group], sigma0);
        } else if (item.blockOpener) {
            out += "\n";
        } else {
            out += WithoutLineFeedSpace(item.setting) + "\n";
        }
        if (out.size() >= kPrintBlock) {
            if (!WriteCrLf(printFilePath_, out, true)) return false;
            out.clear();
        }
    }

    const PassCounts& c = engine.Counts();
    const int f = engine.DegreesOfFreedom(), u = engine.Parameters();
    struct Statistic {
        const char* label;
        int count;
        SquareClass group; // whose w v^2 it sums, None for a plain count
    };
    const int unknownPoints = engine.ActivePoints() - c.fixedPoints;
    const std::vector<Statistic> statistics =
        plan ? std::vector<Statistic>{{"Angles               ", c.directions, SquareClass::Angles},
                                      {"Distances            ", c.distances, SquareClass::Distances},
                                      {"Bearings             ", c.bearings, SquareClass::Bearings},
                                      {"Transformed Points   ", c.registeredPoints, SquareClass::Registered},
                                      {"Observed Coordinates ", c.observedCoordinates, SquareClass::Observed},
                                      {"Unknown Points       ", unknownPoints, SquareClass::None},
                                      {"Fixed Points         ", c.fixedPoints, SquareClass::None},
                                      {"Angle Orientations   ", c.orientations, SquareClass::None}}
             : std::vector<Statistic>{{"Trig Height Obs      ", c.trigHeights, SquareClass::Trig},
                                      {"Spirit Level Obs     ", c.spiritLevels, SquareClass::Spirit},
                                      {"Instrument Heights   ", c.instrumentHeights, SquareClass::Instrument},
                                      {"Transformed Levels   ", c.registeredLevels, SquareClass::Registered},
                                      {"Level  Observations  ", c.observedLevels, SquareClass::Observed},
                                      {"Unknown Levels       ", unknownPoints, SquareClass::None},
                                      {"Fixed Levels         ", c.fixedPoints, SquareClass::None},
                                      {"Collimation Heights  ", c.orientations, SquareClass::None}};
    out += "\n\nSTATISTICS:\n===========\n\n----------------------- Num --O-C/SE-- Error Factor---\n";
    bool observations = true;
    for (const Statistic& st : statistics) {
        std::string line = std::string(st.label) + ": " + Int(st.count, 4);
        if (st.group != SquareClass::None) {
            // O-C/SE = sqrt(sum w v^2 / (n f / (u + f))); the error factor divides by sigma0.
            const double sum = Squares(st.group);
            const double ocse =
                (sum > 0 && st.count > 0 && f > 0) ? std::sqrt(sum / (st.count * f / double(u + f))) : 0.0;
            line += "    " + Fixed(ocse, 4, 1) + "   " + Fixed(sigma0 != 0 ? ocse / sigma0 : 0.0, 4, 1);
        } else if (observations) {
            out += "\n";
            observations = false;
        }
        out += line + "\n";
    }
    out += "Transformations      : " + Int(c.transformations, 4) + "\n\n";
    out += "Degrees of Freedom   : " + Int(f, 4) + "\n\n\n";
    return WriteCrLf(printFilePath_, out, true);
}

void ListingWriter::RecordOrientedSet(const Group& group, const PassEngine::GroupEquations& eq) {
    if (group.kind != GroupKind::SetUp || !eq.hasOrientation || group.station < 0) return;
    const Point& s = points_.points[group.station];
    orientedSets_[group.setUp].push_back({s.n, s.e, eq.orientation});
}

// What every group's section needs: the group, its equations by entry, the decimals
// and the text written so far.
struct ListingWriter::GroupText {
    const Group& group;
    const PassEngine::GroupEquations& eq;
    std::vector<std::vector<const PassEngine::Equation*>> byEntry; // equations of each entry
    double sigma0;
    int dE, dZ, dmm;
    bool northFirst;
    std::string out;

    // The setting lines that stood after an entry (-1: before the first).
    void NotesAfter(int entry) {
        for (const auto& [after, text] : group.notes) {
            if (after == entry) out += WithoutLineFeedSpace(text) + "\n";
        }
    }
    // The residual of an entry's first equation, 0 when it has none.
    double FirstResidual(size_t entry) const {
        return byEntry[entry].empty() ? 0.0 : byEntry[entry][0]->absolute;
    }
};

std::string ListingWriter::GroupSection(const PassEngine& engine, const Group& group, double sigma0) {
    PassEngine::GroupEquations eq;
    if (!engine.EquationsOf(group, false, eq)) eq = {};
    RecordOrientedSet(group, eq);
    const int dE = settings_.decimalsPlan, dZ = settings_.decimalsLevel;
    GroupText section{group, eq, {}, sigma0, dE, dZ, std::max(0, dZ - 2), settings_.gridCode >= 3, {}};
    section.byEntry.resize(group.entries.size());
    for (const auto& e : eq.equations) section.byEntry[e.entry].push_back(&e);

    section.NotesAfter(-1);
    switch (group.kind) {
    case GroupKind::KnownPlan:
        KnownPlanSection(section);
        break;
    case GroupKind::KnownLevels:
        KnownLevelsSection(section);
        break;
    case GroupKind::SetUp:
        SetUpSection(section);
        break;
    case GroupKind::RegisteredPoints:
        RegisteredPointsSection(section);
        break;
    case GroupKind::TrigHeights:
        TrigHeightsSection(section);
        break;
    case GroupKind::Levelling:
        LevellingSection(section);
        break;
    case GroupKind::RegisteredLevels:
        RegisteredLevelsSection(section);
        break;
    }
    return std::move(section.out);
}

// The station line of a level set-up: nothing when the station is the first
// entry's point, its number when it is no network point.
std::string ListingWriter::LevelStationLine(const Group& group) const {
    if (group.station >= 0) {
        if (!group.entries.empty() && group.entries.front().point == group.station) return {};
        return Name10(points_.points[group.station].name) + "\n";
    }
    if (group.station == kUnnumberedSetUp) return "\n";
    return Int(-group.station, 10) + "\n";
}

void ListingWriter::KnownPlanSection(GroupText& s) {
    const auto& pts = points_.points;
    const int dE = s.dE;
    s.out += "\nCoordinates:\n";
    s.out += s.northFirst
                 ? "' Pkt.nr  ,   N meter  ,   E meter  , Mf pkt, dN m., dE m.,St.Res,             '\n\n"
                 : "  Station      Easting      Northing\n";
    for (size_t i = 0; i < s.group.entries.size(); ++i) {
        const Entry& en = s.group.entries[i];
        const Point& p = pts[en.point];
        double first = s.northFirst ? en.givenN : en.givenE, second = s.northFirst ? en.givenE : en.givenN;
        s.out += Name10(p.name) + " " + Fixed(first, 12, dE) + " " + Fixed(second, 12, dE);
        if (p.planStatus == 'K') {
            const double de = p.e - en.givenE, dn = p.n - en.givenN;
            const double pv = Pv(std::hypot(de, dn), en.weight, s.sigma0);
            Squares(SquareClass::Observed) += en.weight * (de * de + dn * dn);
            s.out += " " + Fixed(en.sigma, 7, 3) + " " + Fixed(s.northFirst ? dn : de, 6, dE) + " " +
                     Fixed(s.northFirst ? de : dn, 6, dE) + " " + Fixed(pv, 4, 1) + Flag(pv) + " " +
                     p.origin + "\n";
        } else {
            s.out += "  <== FIXED COORDINATE " + p.origin + "\n";
        }
        s.NotesAfter(static_cast<int>(i));
    }
    s.out += "\n";
}

void ListingWriter::KnownLevelsSection(GroupText& s) {
    const auto& pts = points_.points;
    s.out += "\nLEVEL POINTS:\n   Station        Level\n\n";
    for (size_t i = 0; i < s.group.entries.size(); ++i) {
        const Entry& en = s.group.entries[i];
        const Point& p = pts[en.point];
        s.out += Name10(p.name) + " " + Fixed(en.givenZ, 12, s.dZ);
        if (p.levelStatus == 'K') {
            const double dz = p.z - en.givenZ;
            const double pv = Pv(dz, en.weight, s.sigma0);
            Squares(SquareClass::Observed) += en.weight * dz * dz;
            s.out += " " + Fixed(en.sigma, 8, 3) + " " + Fixed(dz, 10, s.dZ) + " " + Fixed(pv, 4, 1) +
                     Flag(pv) + " " + p.origin + "\n";
        } else {
            s.out += "  <== FIXED LEVEL          " + p.origin + "\n";
        }
        s.NotesAfter(static_cast<int>(i));
    }
}

void ListingWriter::SetUpSection(GroupText& s) {
    const Group& group = s.group;
    if (group.station < 0) return;
    const auto& pts = points_.points;
    s.out += "\n\n  Station      Angle      Corrn      O-C O-C/SE   Distance   Corrn     O-C O-C/SE\n\n";
    const Point& st = pts[group.station];
    s.out += Name10(st.name) + (s.eq.hasOrientation ? " (" + GonAsAngleText(s.eq.orientation) + ")\n" : "\n");
    bool anyBearing = false;
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const Entry& en = group.entries[i];
        const Point& t = pts[en.point];
        s.out += Name10(t.name);
        const PassEngine::Equation *direction = nullptr, *distance = nullptr;
        for (const auto* e : s.byEntry[i]) (e->distance ? distance : direction) = e;
        if (direction) {
            anyBearing = anyBearing || en.bearing;
            const double vGon = direction->absolute * 200 / kPi;
            const double pv = Pv(direction->absolute, en.weight, s.sigma0);
            Squares(en.bearing ? SquareClass::Bearings : SquareClass::Angles) +=
                en.weight * direction->absolute * direction->absolute;
            s.out += std::string(" ") + (en.bearing ? "G" : " ") + GonAsAngleText(en.direction) + " " +
                     Fixed(en.gridCorrection * kSecondsPerGon, 6, 1) + " " +
                     Fixed(vGon * kSecondsPerGon, 8, 1) + " " + Fixed(pv, 4, 1) + Flag(pv);
        } else {
            s.out += std::string(32, ' ');
        }
        if (distance) {
            const double d = std::hypot(t.e - st.e, t.n - st.n);
            const double pv = Pv(distance->absolute, en.distanceWeight, s.sigma0);
            Squares(SquareClass::Distances) += en.distanceWeight * distance->absolute * distance->absolute;
            s.out += "  " + Fixed(en.distance, 10, s.dE) + " " + Fixed(0.0, 7, 1) + " " +
                     Fixed(distance->absolute * d * 1000, 7, 1) + " " + Fixed(pv, 4, 1) + Flag(pv) + "\n";
        } else {
            s.out += "\n";
        }
        s.NotesAfter(static_cast<int>(i));
    }
    if (anyBearing) s.out += "           G = Fixed Bearing\n";
}

void ListingWriter::RegisteredPointsSection(GroupText& s) {
    const auto& pts = points_.points;
    const auto& eq = s.eq;
    const int dE = s.dE;
    const double a = eq.transform[0], b = eq.transform[1];
    s.out += "\nTransformation:\n";
    s.out += "   Y = (" + Fixed(a, 0, 7) + ")*y - (" + Fixed(b, 0, 7) + ")*x + " +
             Fixed(eq.transformConstants[0], 13, dE) + "\n";
    s.out += "   X = (" + Fixed(b, 0, 7) + ")*y + (" + Fixed(a, 0, 7) + ")*x + " +
             Fixed(eq.transformConstants[1], 13, dE) + "\n";
    double rotation = std::atan2(b, a) * 200 / kPi;
    s.out +=
        "   M\xe5lestok=" + Fixed(std::hypot(a, b), 0, 5) + "   Drejn.=" + Fixed(rotation, 0, 4) + " (Gon)";
    s.out += "   Flytning=(" + Fixed(eq.transform[2], 0, dE) + "," + Fixed(eq.transform[3], 0, dE) + ")\n\n";
    s.out += "              Registrerede koord.                            Transformerede koord.\n";
    s.out += "' Pkt.nr  ,   Y meter  ,  X meter  , dY mm , dX mm ,  PV ,   Y meter  ,  X meter  '\n\n";
    for (size_t i = 0; i < s.group.entries.size(); ++i) {
        const Entry& en = s.group.entries[i];
        const Point& p = pts[en.point];
        double vE = 0, vN = 0;
        if (s.byEntry[i].size() == 2) vE = s.byEntry[i][0]->absolute, vN = s.byEntry[i][1]->absolute;
        const double pv = Pv(std::hypot(vE, vN), en.weight, s.sigma0);
        Squares(SquareClass::Registered) += en.weight * (vE * vE + vN * vN);
        s.out += Name10(p.name) + " " + Fixed(en.givenE, 12, dE) + " " + Fixed(en.givenN, 11, dE) + " " +
                 Fixed(vE * 1000, 7, 1) + " " + Fixed(vN * 1000, 7, 1) + " " + Fixed(pv, 4, 1) + Flag(pv) +
                 " " + Fixed(p.e + vE, 12, dE) + " " + Fixed(p.n + vN, 11, dE) + "\n";
        s.NotesAfter(static_cast<int>(i));
    }
}

// The slope distance, or the plan distance between the points in brackets, or spaces.
std::string ListingWriter::TrigDistanceText(const Group& group, const Entry& en) const {
    if (en.stationEntry) return std::string(23, ' ');
    if (en.slope > 0) return " " + GonAsAngleText(en.zenith) + " " + Fixed(en.slope, 9, 2);
    if (group.station >= 0) {
        const Point& s = points_.points[group.station];
        const Point& p = points_.points[en.point];
        const double d = std::hypot(p.e - s.e, p.n - s.n);
        if (std::isfinite(d) && std::fabs(d) > 0.01) {
            return " " + GonAsAngleText(en.zenith) + " (" + Fixed(d, 7, 1) + ")";
        }
    }
    return std::string(23, ' ');
}

void ListingWriter::TrigHeightsSection(GroupText& s) {
    const Group& group = s.group;
    s.out += "\n\n  Station    V Angle         Dist   IH/SH    Ht Diff         O-C O-C/SE\n\n";
    s.out += "Collimation Height = " + Fixed(s.eq.commonHeight, 0, s.dZ) + "\n";
    collimation_[group.setUp] = s.eq.commonHeight;
    s.out += LevelStationLine(group);
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const Entry& en = group.entries[i];
        s.out += Name10(points_.points[en.point].name);
        const double v = s.FirstResidual(i);
        if (en.weight == kFixedHeightMarker) {
            s.out += std::string(22, ' ') + Fixed(en.reading, 7, s.dZ) + "\n";
        } else {
            const double pv = Pv(v, en.weight, s.sigma0);
            Squares(en.stationEntry ? SquareClass::Instrument : SquareClass::Trig) += en.weight * v * v;
            const double th = en.stationEntry ? en.reading : en.targetHeight;
            s.out += TrigDistanceText(group, en) + " " + Fixed(th, 7, s.dZ) + " " +
                     Fixed(en.reading, 10, s.dZ) + " " + Fixed(v * 1000, 11, s.dmm) + " " + Fixed(pv, 5, 1) +
                     Flag(pv) + "\n";
        }
        s.NotesAfter(static_cast<int>(i));
    }
}

void ListingWriter::LevellingSection(GroupText& s) {
    const Group& group = s.group;
    s.out += "' Station , Staff Reading      ,  O-C (mm) , SE (mm),  PV '\n";
    s.out += "Collimation = " + Fixed(s.eq.commonHeight, 0, s.dZ) + "\n";
    s.out += LevelStationLine(group);
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const Entry& en = group.entries[i];
        s.out += Name10(points_.points[en.point].name);
        const double v = s.FirstResidual(i);
        const bool marker = en.weight == kFixedHeightMarker;
        const double pv = marker ? 0.0 : Pv(v, en.weight, s.sigma0);
        if (!marker)
            Squares(en.stationEntry ? SquareClass::Instrument : SquareClass::Spirit) += en.weight * v * v;
        const std::string tail = Fixed(v * 1000, 11, s.dmm) + " ";
        if (en.stationEntry || marker) {
            s.out += "             " + Fixed(en.reading, 8, s.dZ) + " " + tail +
                     Fixed(en.weight > 0 ? 1000 / std::sqrt(en.weight) : 0.0, 6, 2) + " " + Fixed(pv, 6, 1) +
                     Flag(pv) + "\n";
        } else {
            s.out += " " + Fixed(en.reading, 11, s.dZ) + "          " + tail +
                     Fixed(1000 / std::sqrt(en.weight), 6, 2) + " " + Fixed(pv, 6, 1) + Flag(pv) + "\n";
        }
        s.NotesAfter(static_cast<int>(i));
    }
}

void ListingWriter::RegisteredLevelsSection(GroupText& s) {
    s.out += "Nulplansforskydning = " + Fixed(s.eq.commonHeight, 0, s.dZ) + "\n";
    s.out += "' Pkt.nr  ,   Z meter  ,  dZ i mm ,  PV ,  Z meter  '\n";
    for (size_t i = 0; i < s.group.entries.size(); ++i) {
        const Entry& en = s.group.entries[i];
        const double v = s.FirstResidual(i);
        const double pv = Pv(v, en.weight, s.sigma0);
        Squares(SquareClass::Registered) += en.weight * v * v;
        s.out += Name10(points_.points[en.point].name) + " " + Fixed(en.givenZ, 10, s.dZ) + " " +
                 Fixed(v * 1000, 6, s.dmm) + " " + Fixed(pv, 4, 1) + Flag(pv) + "  " +
                 Fixed(s.eq.commonHeight + en.givenZ, 10, s.dZ) + "\n";
        s.NotesAfter(static_cast<int>(i));
    }
}

// ---------------------------------------------------------------- listing file

ListingWriter::TitleLines ListingWriter::ReadTitles() const {
    TitleLines titles;
    LsqDataFile file;
    if (!points_.OpenData(dataPath_, file)) return titles;
    bool origins = false;
    for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
        if (file.StartsWith("FOREL")) break;
        if (kind != RecordKind::Title) continue;
        if (file.StartsWith("OVERSKRIFT:") || file.StartsWith("KENDTE")) continue;
        if (file.StartsWith("OPRIND")) {
            origins = true;
            continue;
        }
        (origins ? titles.origins : titles.heading).push_back(WithoutLineFeedSpace(file.Text()));
    }
    return titles;
}

std::string ListingWriter::TitleText(const TitleLines& titles) const {
    std::vector<std::string> heading = titles.heading;
    while (heading.size() < 3) heading.emplace_back(); // the date and time always show
    std::string out;
    for (size_t i = 0; i < heading.size(); ++i) {
        std::string line = heading[i];
        while (line.size() < 67) line += std::string(20, ' ');
        if (i == 1 || i == 2) {
            line.resize(67);
            const std::tm& t = runTime_;
            line += i == 1 ? "Date:" + TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
                                 TwoDigits(t.tm_year % 100)
                           : "Time:" + TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min);
        }
        out += line + "\n";
    }
    if (!titles.origins.empty()) {
        out += "\nOPRINDELSER AF KENDTE PUNKTER:\n";
        for (const std::string& line : titles.origins) out += line + "\n";
    }
    return out;
}

std::string ListingWriter::ColumnHeaderStart() const {
    return settings_.gridCode < 3 ? "' Pt.nr   ,  Easting   , Northing  ,  Level  "
                                  : "' Pt.nr   ,   N meter  ,  E meter  ,  Level  ";
}

std::string ListingWriter::CoordinatePrefix(const Point& p, const std::string& pointColumn,
                                            bool useKnown) const {
    const int dE = settings_.decimalsPlan, dZ = settings_.decimalsLevel;
    const double e = useKnown && IsPresentValue(p.knownE) ? p.knownE : p.e;
    const double n = useKnown && IsPresentValue(p.knownN) ? p.knownN : p.n;
    const double z = useKnown && IsPresentValue(p.knownZ) ? p.knownZ : p.z;
    std::string line = Name10(pointColumn);
    if (e > kMissing) {
        const bool northFirst = settings_.gridCode >= 3;
        line += " " + Fixed(northFirst ? n : e, 12, dE) + " " + Fixed(northFirst ? e : n, 11, dE);
    } else {
        line += std::string(25, ' ');
    }
    line += IsPresent(z) ? " " + Fixed(z, 9, dZ) : std::string(10, ' ');
    return line;
}

// The coordinate lines of the listing; with coordinateLines, also those of the
// coordinate file.
bool ListingWriter::CoordinateLines(std::string& out, std::vector<std::string>* coordinateLines,
                                    bool knownPoints) const {
    LsqDataFile file;
    if (!points_.OpenData(dataPath_, file)) return false;
    const int dE = settings_.decimalsPlan, dZ = settings_.decimalsLevel;
    bool inList = false;
    for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
        if (kind != RecordKind::Data && kind != RecordKind::Title) continue;
        if (!inList) {
            inList = file.StartsWith("FOREL");
            continue;
        }
        if (kind != RecordKind::Data) continue;
        if (file.StartsWith("M") && file.Text().size() > 2 && file.Text()[2] == 'L') break;
        bool named = false;
        const int index = points_.PointOf(file, &named);
        if (!named) continue;
        if (index < 0) return false;
        const Point& p = points_.points[index];
        const std::string pointColumn(file.Field(Role::Point));
        std::string line = CoordinatePrefix(p, pointColumn, false);
        if (p.planStatus != 'F' && IsPresent(p.qEE) && p.qEE > 0) {
            ErrorEllipse el = EllipseOf(p.qEE, p.qEN, p.qNN, planSigma0_);
            line += " " + Fixed(el.pointError, 6, dE) + " " + Fixed(el.major, 6, dE) + " " +
                    Fixed(el.minor, 6, dE) + " " + GonAsAngleText(el.bearingGon);
        } else {
            line += std::string(33, ' ');
        }
        const bool levelError = p.levelStatus != 'F' && IsPresent(p.qZZ) && p.qZZ > 0;
        if (levelError) line += " " + Fixed(Root(p.qZZ) * levelSigma0_, 6, dZ);
        out += line + "\n";
        if (!coordinateLines) continue;

        const bool known = knownPoints && (p.planStatus == 'K' || p.levelStatus == 'K');
        std::string c = CoordinatePrefix(p, pointColumn, known) + " " + Text(p.type, 6, 6, true);
        const bool planError = p.planStatus != 'F' && IsPresent(p.qEE) && p.qEE > 0 && !known;
        c += planError ? " " + Fixed(EllipseOf(p.qEE, p.qEN, p.qNN, planSigma0_).pointError, 8, dE)
                       : std::string(9, ' ');
        c += levelError && !known ? " " + Fixed(Root(p.qZZ) * levelSigma0_, 7, dZ) : std::string(8, ' ');
        const bool fixed = p.planStatus == 'F' || p.levelStatus == 'F';
        c += " " + (fixed || known ? p.origin : std::string("Nyberegnet")) + "\n";
        coordinateLines->push_back(std::move(c));
    }
    return true;
}

int ListingWriter::PolarShots(std::string& out) const {
    LsqDataFile file;
    if (!points_.OpenData(dataPath_, file)) return 0;
    const int dE = settings_.decimalsPlan, dZ = settings_.decimalsLevel;
    const bool northFirst = settings_.gridCode >= 3;
    SectionTracker tracker;
    int setUp = -1, setIndex = -1, setNumber = 0, count = 0;
    bool afterShot = false;
    for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
        if (kind == RecordKind::Setting) {
            if (afterShot) out += "&_" + WithoutLineFeedSpace(file.Text()) + "\n";
            continue;
        }
        afterShot = false;
        tracker.Update(kind, file);
        if (kind != RecordKind::Data || tracker.Current() != Section::Measurement ||
            tracker.CurrentBlock() != Block::Net) {
            continue;
        }
        if (file.StartsWith("OPST")) {
            setUp = file.LineNumber();
            setIndex = -1;
            setNumber = 0;
        } else if (file.StartsWith("SATS")) {
            if (SetNumberOf(file) > setNumber) {
                setNumber = SetNumberOf(file);
                ++setIndex;
            }
        } else if (file.StartsWith("POL")) {
            auto sets = orientedSets_.find(setUp);
            if (sets == orientedSets_.end() || sets->second.empty()) continue;
            const OrientedSet& set = sets->second[std::clamp<int>(setIndex, 0, sets->second.size() - 1)];
            FieldNumber direction = file.Number(Role::First), zenith = file.Number(Role::Second),
                        slope = file.Number(Role::Level), target = file.Number(Role::Heights);
            if (direction.state != FieldState::Present || slope.state != FieldState::Present) continue;
            const double t = (direction.value + set.orientation) * kPi / 200;
            const bool hasZenith = zenith.state == FieldState::Present;
            const double z = hasZenith ? zenith.value * kPi / 200 : 0;
            const double h = hasZenith ? slope.value * std::fabs(std::sin(z)) : slope.value;
            const double n = set.n + h * std::cos(t), e = set.e + h * std::sin(t);
            std::string line = Name10(file.Field(Role::Point)) + " " + Fixed(northFirst ? n : e, 12, dE) +
                               " " + Fixed(northFirst ? e : n, 11, dE);
            const std::string type(TrimSpaces(file.Field(Role::Code)));
            auto height = collimation_.find(setUp);
            if (height != collimation_.end() && hasZenith && target.state == FieldState::Present &&
                target.value > -10) {
                const double zr = zenith.value > 200 ? (400 - zenith.value) * kPi / 200 : z;
                line += " " + Fixed(height->second + slope.value * std::cos(zr) - target.value, 9, dZ) + " " +
                        type;
            } else {
                line += "           " + type;
            }
            out += line + "\n";
            ++count;
            afterShot = true;
        }
    }
    return count;
}

namespace {

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

ListingWriter::Result ListingWriter::Write(const std::string& listingPath, const std::string& coordinatePath,
                                           bool knownPoints,
                                           const std::function<void(std::string_view)>& progress) {
    {
        std::ofstream probe(listingPath, std::ios::binary | std::ios::trunc);
        if (!probe) return ListingFailed;
    }
    const TitleLines titles = ReadTitles();
    const std::string titleText = TitleText(titles);
    std::string listing = titleText;
    listing += "\n\nAdjusted with Version " + std::string(Texts::kVersion) +
               " of Kalder's LeastSquares Adjustment Library.\n";
    listing += "\nFinal Coordinates and Error Ellipses:\n";
    listing += ColumnHeaderStart() + ",SE Pt ,EllMax,EllMin,EllBg,SE Lev'\n\n";
    std::vector<std::string> coordinateLines;
    const bool coordinates = !coordinatePath.empty();
    if (!std::ifstream(dataPath_, std::ios::binary)) return DataFailed;
    if (!CoordinateLines(listing, coordinates ? &coordinateLines : nullptr, knownPoints)) return PointMissing;
    listing += "\n";

    if (coordinates) {
        // The files are named without their folder: the listing and the coordinate
        // file travel with the project, and a folder (the program's scratch
        // folder) would be untrue wherever the project is opened next.
        std::string file = titleText + "\n\nKoordinater fra beregning: " + FileNameOf(dataPath_) + "\n\n" +
                           ColumnHeaderStart() + ", Type , SE pt  , SE Lev, Oprindelse     '\n\n";
        for (const std::string& line : coordinateLines) file += line;
        int shots = 0;
        if (!orientedSets_.empty()) {
            if (progress) progress(Texts::kPolarShots);
            file += "\n";
            shots = PolarShots(file);
            if (progress) progress(Int(shots, 0) + Texts::kPolarShotsEnd);
        }
        if (!WriteCrLf(coordinatePath, file)) return CoordinatesFailed;
        listing += "\n\nCoordinates are stored in file    " + FileNameOf(coordinatePath) + "\n";
        listing +=
            knownPoints ? Texts::kKnownCoordinatesWritten : "New coordinates have been computed           \n";
        if (shots > 0) listing += Texts::kPolarShotsAdded + Int(shots, 0) + Texts::kPolarShotsAddedEnd;
    }
    if (!WriteCrLf(listingPath, listing)) return ListingFailed;
    // The observation part is already CR LF: append it as it stands.
    std::ofstream out(listingPath, std::ios::binary | std::ios::app);
    std::ifstream print(printFilePath_, std::ios::binary);
    if (print && print.peek() != std::char_traits<char>::eof()) out << print.rdbuf();
    return out ? Ok : ListingFailed;
}

} // namespace Netadj
