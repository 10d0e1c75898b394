#include "GeneratedSite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace vn::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Fixed3(double value) {
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

// A level of the site at a plan place, relative to the site's corner.
using Terrain = double (*)(double x, double y);

double Rolling(double x, double y) {
    return 42.0 + 0.020 * x + 0.015 * y + 0.6 * std::sin(x / 23.0) * std::cos(y / 31.0);
}

// A bank along y = 50 + 0.1 x, dropping 2 m from its top to its toe 6 m south.
double BankTop(double x) {
    return 50.0 + 0.1 * x;
}
// South of y = -15 the site is flat, at 19.
double Banked(double x, double y) {
    if (y < -15) return 19.0;
    const double south = BankTop(x) - y; // metres south of the top
    return 21.0 + 0.01 * x + 0.005 * y - 2.0 * std::clamp(south / 6.0, 0.0, 1.0);
}

double BelowZero(double x, double y) {
    return -12.0 - 0.03 * x + 0.02 * y + 0.8 * std::sin(x / 17.0) * std::cos(y / 29.0);
}

// Builds one survey: stations, the shots each is observed from (its nearest
// station), the readings and the files.
class SurveyMaker {
public:
    SurveyMaker(std::mt19937& random, double e0, double n0, Terrain terrain)
        : random_(random), e0_(e0), n0_(n0), terrain_(terrain) {}

    void Station(const std::string& id, double x, double y) {
        stations_.push_back({id, "STN", e0_ + x, n0_ + y, Level(x, y)});
    }
    // A shot at a place of the site (relative to its corner), at the ground's
    // level or at the level given.
    void Shot(const std::string& code, double x, double y, double level = NAN) {
        shots_.push_back(
            {std::to_string(nextId_++), code, e0_ + x, n0_ + y, std::isnan(level) ? Level(x, y) : level});
    }
    // Whether a place keeps a metre from every shot and station made so far.
    bool Free(double x, double y, double apart = 1.0) const {
        for (const auto* list : {&shots_, &stations_})
            for (const TruePoint& p : *list)
                if (std::hypot(p.e - e0_ - x, p.n - n0_ - y) < apart) return false;
        return true;
    }
    double Uniform(double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random_);
    }
    void FirstId(int id) { nextId_ = id; }
    double Level(double x, double y) const { return std::round(terrain_(x, y) * 1000.0) / 1000.0; }
    const std::vector<TruePoint>& Shots() const { return shots_; }

    // Each station observes the stations given as its neighbours, then the
    // shots nearest to it.
    SiteSurvey Observed(const std::vector<std::pair<int, int>>& sights, int known) {
        SiteSurvey survey;
        survey.stations = stations_;
        survey.shots = shots_;
        // A spot level is taken from its nearest station; a string's shots all
        // from the station nearest its middle, one after another along it.
        std::map<std::size_t, std::vector<const TruePoint*>> shotsOf;
        std::map<std::string, std::size_t> stringStation;
        for (const TruePoint& shot : shots_) {
            if (!std::isdigit(static_cast<unsigned char>(shot.code.back()))) { // a point code, no string
                shotsOf[Nearest(shot)].push_back(&shot);
                continue;
            }
            if (!stringStation.count(shot.code)) stringStation[shot.code] = Nearest(Middle(shot.code));
            shotsOf[stringStation[shot.code]].push_back(&shot);
        }
        for (std::size_t s = 0; s < stations_.size(); ++s) {
            const TruePoint& at = stations_[s];
            const double hi = 1.45 + 0.02 * static_cast<double>(s);
            const double orientation = Uniform(0, 2 * kPi);
            std::string setup = GsiWord(11, "....", at.id) + " " + GsiWord(84, "...0", "0") + " " +
                                GsiWord(85, "...0", "0") + " " + GsiWord(86, "...0", "0") + " " +
                                GsiWord(88, "...0", std::to_string(std::lround(hi * 1000)));
            survey.rawFile += (s ? "*" : "") + setup + " \r\n";
            for (const auto& [from, to] : sights)
                if (static_cast<std::size_t>(from) == s)
                    survey.rawFile += Reading(at, hi, orientation, stations_[static_cast<std::size_t>(to)],
                                              1.5, angleOnly_.count({from, to}) > 0);
            for (const TruePoint* shot : shotsOf[s]) {
                survey.setupOf[shot->id] = at.id;
                const double heights[] = {1.3, 1.5, 1.8};
                survey.rawFile += Reading(at, hi, orientation, *shot, heights[random_() % 3]);
            }
        }
        for (int i = 0; i < known; ++i) {
            const TruePoint& s = stations_[static_cast<std::size_t>(i)];
            survey.stationFile += s.id + "," + Fixed3(s.e) + "," + Fixed3(s.n) + "," + Fixed3(s.z) + "\r\n";
        }
        return survey;
    }

private:
    TruePoint Middle(const std::string& code) const {
        TruePoint middle;
        int count = 0;
        for (const TruePoint& shot : shots_)
            if (shot.code == code) middle.e += shot.e, middle.n += shot.n, ++count;
        middle.e /= count, middle.n /= count;
        return middle;
    }
    std::size_t Nearest(const TruePoint& shot) const {
        std::size_t best = 0;
        for (std::size_t s = 1; s < stations_.size(); ++s)
            if (std::hypot(stations_[s].e - shot.e, stations_[s].n - shot.n) <
                std::hypot(stations_[best].e - shot.e, stations_[best].n - shot.n))
                best = s;
        return best;
    }
    // An angle as the GSI digits of unit 4: degrees, minutes, seconds, tenths.
    static std::string AngleDigits(double radians) {
        long tenths = std::lround(std::fmod(radians + 4 * kPi, 2 * kPi) * 180.0 / kPi * 36000.0);
        if (tenths >= 360L * 36000) tenths -= 360L * 36000;
        const long d = tenths / 36000, m = tenths % 36000 / 600, s = tenths % 600 / 10, t = tenths % 10;
        return std::to_string(d * 100000 + m * 1000 + s * 10 + t);
    }

public:
    // A set-up on a station no other observes and no station file gives, its
    // backsight the first station, and four shots round it: a set-up without
    // coordinates, and the station file that gives them.
    void FreeSetup(SiteSurvey& free, double x, double y) {
        const TruePoint at{"S9", "STN", e0_ + x, n0_ + y, Level(x, y)};
        free.stations = {at};
        free.rawFile = GsiWord(11, "....", at.id) + " " + GsiWord(84, "...0", "0") + " " +
                       GsiWord(85, "...0", "0") + " " + GsiWord(86, "...0", "0") + " " +
                       GsiWord(88, "...0", "1500") + " \r\n";
        const double orientation = Uniform(0, 2 * kPi);
        free.rawFile += Reading(at, 1.5, orientation, stations_.front(), 1.5);
        for (int i = 0; i < 4; ++i) {
            const double sx = x + 3 * std::cos(i * kPi / 2 + 0.4), sy = y + 3 * std::sin(i * kPi / 2 + 0.4);
            free.shots.push_back({std::to_string(9001 + i), "GS", e0_ + sx, n0_ + sy, Level(sx, sy)});
            free.rawFile += Reading(at, 1.5, orientation, free.shots.back(), 1.5);
        }
        free.stationFile = at.id + "," + Fixed3(at.e) + "," + Fixed3(at.n) + "," + Fixed3(at.z) + "\r\n";
    }
    // One set-up, on the station `at`, that observes the station `backsight`
    // and the shots made from `firstObserved` on; the shots before them
    // written as coordinate records (known points, as a rover records them)
    // ahead of it, and the stations before `at` in the station file: no
    // set-up stands on a known station.
    SiteSurvey AmongKnownPoints(std::size_t at, std::size_t backsight, std::size_t firstObserved) {
        SiteSurvey survey;
        survey.stations = stations_;
        survey.shots = shots_;
        auto mm = [](double metres) { return std::to_string(std::llround(metres * 1000)); };
        for (std::size_t i = 0; i < firstObserved && i < shots_.size(); ++i) {
            const TruePoint& p = shots_[i];
            survey.rawFile += (i ? "*" : "") + GsiWord(11, "....", p.id) + " " + GsiWord(71, "....", p.code) +
                              " " + GsiWord(81, "..00", mm(p.e)) + " " + GsiWord(82, "..00", mm(p.n)) + " " +
                              GsiWord(83, "..00", mm(p.z)) + " \r\n";
        }
        const TruePoint& station = stations_[at];
        const double orientation = Uniform(0, 2 * kPi);
        survey.rawFile += "*" + GsiWord(11, "....", station.id) + " " + GsiWord(84, "...0", "0") + " " +
                          GsiWord(85, "...0", "0") + " " + GsiWord(86, "...0", "0") + " " +
                          GsiWord(88, "...0", "1500") + " \r\n";
        survey.rawFile += Reading(station, 1.5, orientation, stations_[backsight], 1.5);
        for (std::size_t i = firstObserved; i < shots_.size(); ++i) {
            survey.rawFile += Reading(station, 1.5, orientation, shots_[i], 1.5);
            survey.setupOf[shots_[i].id] = station.id;
        }
        for (std::size_t i = 0; i < at; ++i) {
            const TruePoint& s = stations_[i];
            survey.stationFile += s.id + "," + Fixed3(s.e) + "," + Fixed3(s.n) + "," + Fixed3(s.z) + "\r\n";
        }
        return survey;
    }
    std::size_t ShotCount() const { return shots_.size(); }

    // A sight observed by angles alone, without a distance.
    void AngleOnly(int from, int to) { angleOnly_.insert({from, to}); }

private:
    // Exact readings of the target from the station, to the instrument's resolution.
    std::string Reading(const TruePoint& at, double hi, double orientation, const TruePoint& target,
                        double height, bool anglesOnly = false) const {
        const double de = target.e - at.e, dn = target.n - at.n, dz = target.z + height - (at.z + hi);
        const double hd = std::hypot(de, dn);
        const double ha = std::atan2(de, dn) - orientation, va = std::atan2(hd, dz);
        return "*" + GsiWord(11, "....", target.id) + " " + GsiWord(71, "....", target.code) + " " +
               GsiWord(87, "...0", std::to_string(std::lround(height * 1000))) + " " +
               GsiWord(21, "...4", AngleDigits(ha)) + " " + GsiWord(22, "...4", AngleDigits(va)) +
               (anglesOnly
                    ? ""
                    : " " + GsiWord(31, "...0", std::to_string(std::lround(std::hypot(hd, dz) * 1000)))) +
               " \r\n";
    }

    std::mt19937& random_;
    double e0_, n0_;
    Terrain terrain_;
    std::vector<TruePoint> stations_, shots_;
    std::set<std::pair<int, int>> angleOnly_;
    int nextId_ = 1001;
};

// A ring of stations round a site's middle, each observing the one before and
// the one after it; the first two are known.
std::vector<std::pair<int, int>> Ring(SurveyMaker& maker, double cx, double cy, double r, int count) {
    std::vector<std::pair<int, int>> sights;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * kPi * i / count + 0.3;
        maker.Station("S" + std::to_string(i + 1), cx + r * std::cos(a), cy + r * std::sin(a));
        sights.push_back({i, (i + count - 1) % count});
        sights.push_back({i, (i + 1) % count});
    }
    return sights;
}

// Spot levels scattered over a rectangle, a metre apart at least.
void Scatter(SurveyMaker& maker, int count, double width, double height, const std::string& code = "GS") {
    for (int made = 0, tries = 0; made < count && tries < count * 50; ++tries) {
        const double x = maker.Uniform(2, width - 2), y = maker.Uniform(2, height - 2);
        if (!maker.Free(x, y)) continue;
        maker.Shot(code, x, y);
        ++made;
    }
}

// A string of shots along a line, every `step` metres.
void Along(SurveyMaker& maker, const std::string& code, double x0, double y0, double x1, double y1,
           double step, double level = NAN) {
    const int count = std::max(2, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / step) + 1);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / (count - 1);
        maker.Shot(code, x0 + t * (x1 - x0), y0 + t * (y1 - y0), level);
    }
}

// Spot levels either side of every segment of the string just made, close to
// its middle (inside the circle on the segment as diameter, on both sides), so
// that no segment is an edge of the points' Delaunay triangulation.
void NotDelaunay(SurveyMaker& maker, const std::vector<TruePoint>& string, double e0, double n0,
                 double offset, double level = NAN) {
    for (std::size_t i = 0; i + 1 < string.size(); ++i) {
        const double mx = (string[i].e + string[i + 1].e) / 2 - e0,
                     my = (string[i].n + string[i + 1].n) / 2 - n0;
        const double dx = string[i + 1].e - string[i].e, dy = string[i + 1].n - string[i].n;
        const double length = std::hypot(dx, dy);
        for (double side : {-1.0, 1.0})
            maker.Shot("GS", mx - side * dy / length * offset, my + side * dx / length * offset, level);
    }
}

std::vector<TruePoint> Coded(const std::vector<TruePoint>& shots, const std::string& code) {
    std::vector<TruePoint> found;
    for (const TruePoint& shot : shots)
        if (shot.code == code) found.push_back(shot);
    return found;
}

// The spot level nearest the site's middle that keeps 4 m from every string.
TruePoint MiddleShot(const std::vector<TruePoint>& shots, double cx, double cy) {
    const TruePoint* best = nullptr;
    for (const TruePoint& shot : shots) {
        if (shot.code != "GS") continue;
        const bool nearString = std::any_of(shots.begin(), shots.end(), [&](const TruePoint& other) {
            return other.code != "GS" && std::hypot(other.e - shot.e, other.n - shot.n) < 4.0;
        });
        if (nearString) continue;
        if (!best || std::hypot(shot.e - cx, shot.n - cy) < std::hypot(best->e - cx, best->n - cy))
            best = &shot;
    }
    return best ? *best : shots.front();
}

double MiddleLevel(const std::vector<TruePoint>& shots) {
    double sum = 0;
    for (const TruePoint& shot : shots) sum += shot.z;
    return std::round(sum / static_cast<double>(shots.size()) * 10.0) / 10.0;
}

void Open(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 20000, n0 = 30000;
    SurveyMaker maker(random, e0, n0, Rolling);
    const auto sights = Ring(maker, 100, 80, 60, 4);
    Along(maker, "KB1", 20, 20, 180, 40, 10);
    Along(maker, "TREE", 30, 130, 170, 140, 35);
    Scatter(maker, static_cast<int>(2000 * size), 200, 160);
    Scatter(maker, 3, 200, 160, "XQ"); // a code no library holds
    maker.AngleOnly(2, 1);             // the third station's sight back to the second: angles alone
    site.survey = maker.Observed(sights, 2);
    maker.FreeSetup(site.free, 40, 140);
    site.editShot = MiddleShot(site.survey.shots, e0 + 100, n0 + 80);
}

void Breaklines(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 40000, n0 = 50000;
    SurveyMaker maker(random, e0, n0, Banked);
    const auto sights = Ring(maker, 60, 45, 45, 4);
    // The bank's top and toe, and two kerbs, with spot levels close to each
    // segment's middle; a ridge of four shots a metre above a flat area.
    Along(maker, "BK1", 5, BankTop(5), 115, BankTop(115), 12);
    Along(maker, "BK2", 5, BankTop(5) - 6, 115, BankTop(115) - 6, 12);
    Along(maker, "KB1", 10, 20, 110, 25, 10);
    Along(maker, "KB2", 10, 28, 110, 33, 10);
    for (const char* code : {"BK1", "BK2", "KB1", "KB2"})
        NotDelaunay(maker, Coded(maker.Shots(), code), e0, n0, 1.5);
    Along(maker, "BK3", 40, -30, 64, -30, 8, 20.0);
    NotDelaunay(maker, Coded(maker.Shots(), "BK3"), e0, n0, 2.0);
    Scatter(maker, static_cast<int>(400 * size), 120, 100);
    site.survey = maker.Observed(sights, 2);
    maker.FreeSetup(site.free, 100, 85);
    site.breaklines = {"BK1", "BK2", "KB1", "KB2", "BK3"};
    site.editShot = MiddleShot(site.survey.shots, e0 + 60, n0 + 10);
}

void Traverse(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 60000, n0 = 70000;
    SurveyMaker maker(random, e0, n0, Rolling);
    const double places[][2] = {{0, 0}, {60, 10}, {130, 0}, {200, 20}, {270, 5}, {340, 25}};
    std::vector<std::pair<int, int>> sights;
    for (int i = 0; i < 6; ++i) {
        maker.Station("S" + std::to_string(i + 1), places[i][0], places[i][1]);
        if (i > 0) sights.push_back({i, i - 1});
        if (i < 5) sights.push_back({i, i + 1});
    }
    for (const auto& place : places)
        for (int made = 0, tries = 0; made < static_cast<int>(25 * size) && tries < 2000; ++tries) {
            const double x = place[0] + maker.Uniform(-30, 30), y = place[1] + maker.Uniform(-30, 30);
            if (!maker.Free(x, y)) continue;
            maker.Shot("GS", x, y);
            ++made;
        }
    site.survey = maker.Observed(sights, 2);
    maker.FreeSetup(site.free, 330, -20);
    site.editShot = MiddleShot(site.survey.shots, e0 + 200, n0 + 20);
}

void FarBelowZero(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 500000, n0 = 6000000;
    SurveyMaker maker(random, e0, n0, BelowZero);
    const auto sights = Ring(maker, 60, 50, 40, 4);
    Along(maker, "KB1", 10, 15, 110, 20, 10);
    Scatter(maker, static_cast<int>(300 * size), 120, 100);
    site.survey = maker.Observed(sights, 2);
    maker.FreeSetup(site.free, 100, 85);
    site.editShot = MiddleShot(site.survey.shots, e0 + 60, n0 + 50);
}

void SharedNames(GeneratedSite& site, std::mt19937& random, double size) {
    SurveyMaker first(random, 30000, 40000, Rolling);
    const auto sights = Ring(first, 50, 40, 35, 3);
    Scatter(first, static_cast<int>(150 * size), 100, 80);
    site.survey = first.Observed(sights, 2);
    first.FreeSetup(site.free, 80, 70);
    // The same names at other places, 400 m east and 250 m north.
    SurveyMaker second(random, 30400, 40250, Rolling);
    second.FirstId(5001);
    const auto otherSights = Ring(second, 50, 40, 35, 3);
    Scatter(second, static_cast<int>(150 * size), 100, 80);
    site.other = second.Observed(otherSights, 2);
    site.editShot = MiddleShot(site.survey.shots, 30050, 40040);
}

// Spot levels round each place given, `count` a place.
void Around(SurveyMaker& maker, const std::vector<std::pair<double, double>>& places, int count) {
    for (const auto& [px, py] : places)
        for (int made = 0, tries = 0; made < count && tries < 2000; ++tries) {
            const double x = px + maker.Uniform(-25, 25), y = py + maker.Uniform(-25, 25);
            if (!maker.Free(x, y)) continue;
            maker.Shot("GS", x, y);
            ++made;
        }
}

// The undetermined set-ups named and the shots observed from them.
void Undetermined(GeneratedSite& site, const std::vector<std::string>& setups) {
    site.undetermined = setups;
    for (const auto& [shot, setup] : site.survey.setupOf)
        if (std::find(setups.begin(), setups.end(), setup) != setups.end()) site.undetermined.push_back(shot);
}

// The fixed stations S1 and S2, with known points round them (coordinate
// records, no set-up on either), and one set-up S3 that observes S2 alone,
// angles and distance: it could stand anywhere round S2. Placed later, S3's
// coordinates come in a station file of their own.
void FixedBesideOne(GeneratedSite& site, std::mt19937& random, double size, bool placedLater) {
    const double e0 = 70000, n0 = 20000;
    SurveyMaker maker(random, e0, n0, Rolling);
    const std::vector<std::pair<double, double>> places = {{0, 0}, {80, 10}, {40, 75}};
    for (std::size_t i = 0; i < places.size(); ++i)
        maker.Station("S" + std::to_string(i + 1), places[i].first, places[i].second);
    // Known points round S1 and S2 (no set-up stands on either), and S3's shots.
    Around(maker, {places[0], places[1]}, static_cast<int>(20 * size));
    const std::size_t known = maker.ShotCount();
    Around(maker, {places[2]}, static_cast<int>(20 * size));
    site.survey = maker.AmongKnownPoints(2, 1, known);
    site.knownPoints = true;
    const TruePoint& s3 = site.survey.stations[2];
    if (placedLater)
        site.survey.laterStationFile =
            s3.id + "," + Fixed3(s3.e) + "," + Fixed3(s3.n) + "," + Fixed3(s3.z) + "\r\n";
    else
        Undetermined(site, {"S3"});
    maker.FreeSetup(site.free, 60, -40);
    site.editShot = MiddleShot(site.survey.shots, e0 + 40, n0 + 5);
}

// A traverse of five stations, each observing the one before and after it,
// the first two fixed (tied later: its station file imported once the survey
// was computed in its own frame).
void Chain(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 80000, n0 = 10000;
    SurveyMaker maker(random, e0, n0, Rolling);
    const std::vector<std::pair<double, double>> places = {{0, 0}, {70, 15}, {140, -5}, {210, 20}, {280, 0}};
    std::vector<std::pair<int, int>> sights;
    for (int i = 0; i < 5; ++i) {
        maker.Station("S" + std::to_string(i + 1), places[static_cast<std::size_t>(i)].first,
                      places[static_cast<std::size_t>(i)].second);
        if (i > 0) sights.push_back({i, i - 1});
        if (i < 4) sights.push_back({i, i + 1});
    }
    Around(maker, places, static_cast<int>(15 * size));
    site.survey = maker.Observed(sights, 2);
    maker.FreeSetup(site.free, 250, -40);
    site.editShot = MiddleShot(site.survey.shots, e0 + 140, n0);
}

// The fixed stations S1 and S2 observe each other; between them T1 observes
// S1 and T2, T2 observes T1 and S2, with distances throughout: a traverse
// without an orientation at either end.
void LinkNoEnds(GeneratedSite& site, std::mt19937& random, double size) {
    const double e0 = 90000, n0 = 30000;
    SurveyMaker maker(random, e0, n0, Rolling);
    const std::vector<std::pair<double, double>> places = {{0, 0}, {200, 20}, {60, 15}, {130, 5}};
    for (const auto& [name, at] :
         {std::pair{"S1", places[0]}, {"S2", places[1]}, {"T1", places[2]}, {"T2", places[3]}})
        maker.Station(name, at.first, at.second);
    Around(maker, places, static_cast<int>(15 * size));
    site.survey = maker.Observed({{0, 1}, {1, 0}, {2, 0}, {2, 3}, {3, 2}, {3, 1}}, 2);
    Undetermined(site, {"T1", "T2"});
    maker.FreeSetup(site.free, 100, -40);
    site.editShot = MiddleShot(site.survey.shots, e0 + 5, n0 + 5);
}

} // namespace

std::vector<TruePoint> TruthOf(const GeneratedSite& site) {
    std::vector<TruePoint> truth = site.survey.shots;
    truth.insert(truth.end(), site.other.shots.begin(), site.other.shots.end());
    truth.insert(truth.end(), site.free.shots.begin(), site.free.shots.end());
    if (site.other.shots.empty()) {
        truth.insert(truth.end(), site.survey.stations.begin(), site.survey.stations.end());
        truth.insert(truth.end(), site.free.stations.begin(), site.free.stations.end());
    }
    return truth;
}

const char* SiteKindName(SiteKind kind) {
    switch (kind) {
    case SiteKind::Open:
        return "open";
    case SiteKind::Breaklines:
        return "breaklines";
    case SiteKind::Traverse:
        return "traverse";
    case SiteKind::FarBelowZero:
        return "far";
    case SiteKind::SharedNames:
        return "shared-names";
    case SiteKind::FixedNoSetUp:
        return "fixed-no-setup";
    case SiteKind::PlacedLater:
        return "placed-later";
    case SiteKind::TiedLater:
        return "tied-later";
    case SiteKind::LinkNoEnds:
        return "link-no-ends";
    }
    return "";
}

std::string GsiWord(int index, const std::string& info, const std::string& data) {
    const bool negative = !data.empty() && data[0] == '-';
    const std::string digits = negative ? data.substr(1) : data;
    char head[8];
    std::snprintf(head, sizeof head, "%02d", index);
    return head + info + (negative ? "-" : "+") +
           std::string(digits.size() < 16 ? 16 - digits.size() : 0, '0') + digits;
}

GeneratedSite GenerateSite(SiteKind kind, std::uint32_t seed, double size) {
    GeneratedSite site;
    site.kind = kind;
    site.seed = seed;
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(kind));
    switch (kind) {
    case SiteKind::Open:
        Open(site, random, size);
        break;
    case SiteKind::Breaklines:
        Breaklines(site, random, size);
        break;
    case SiteKind::Traverse:
        Traverse(site, random, size);
        break;
    case SiteKind::FarBelowZero:
        FarBelowZero(site, random, size);
        break;
    case SiteKind::SharedNames:
        SharedNames(site, random, size);
        break;
    case SiteKind::FixedNoSetUp:
    case SiteKind::PlacedLater:
        FixedBesideOne(site, random, size, kind == SiteKind::PlacedLater);
        break;
    case SiteKind::TiedLater:
        Chain(site, random, size);
        break;
    case SiteKind::LinkNoEnds:
        LinkNoEnds(site, random, size);
        break;
    }
    site.datum = MiddleLevel(site.survey.shots);
    return site;
}

std::vector<std::string> OffTheTruth(const std::vector<TruePoint>& truth, const PlaceLookup& lookup,
                                     double tolerance) {
    std::vector<std::string> off;
    for (const TruePoint& point : truth) {
        double e = 0, n = 0, z = 0;
        if (!lookup(point.id, e, n, z)) {
            off.push_back(point.id + " not found");
            continue;
        }
        if (std::abs(e - point.e) <= tolerance && std::abs(n - point.n) <= tolerance &&
            std::abs(z - point.z) <= tolerance)
            continue;
        off.push_back(point.id + " at " + Fixed3(e) + "," + Fixed3(n) + "," + Fixed3(z) + ", true " +
                      Fixed3(point.e) + "," + Fixed3(point.n) + "," + Fixed3(point.z));
    }
    return off;
}

} // namespace vn::test
