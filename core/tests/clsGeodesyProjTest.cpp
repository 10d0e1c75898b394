// The geodesy class against PROJ, the independent reference: the national
// grid's Transverse Mercator series, and a whole site calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <utility>

#include "CalibrationRecords.h"
#include "ProjTool.h"
#include "core/clsGeodesy.h"
#include "testsupport/RecordingFakes.h"

using namespace vn::test;

namespace {

const std::string kAiry = "+a=6377563.396 +rf=299.3249646";
const std::string kNationalGridTM =
    "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 " + kAiry;

struct Place {
    std::string name;
    double lat, lon;
};

// The places of one kind in data/british_places.txt ("kind latitude longitude name").
std::vector<Place> LoadPlaces(const std::string& kind) {
    std::ifstream file(std::string(VN_CORE_TEST_DATA) + "/british_places.txt");
    std::vector<Place> places;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string k;
        Place p;
        if (!(fields >> k >> p.lat >> p.lon) || k != kind) continue;
        std::getline(fields >> std::ws, p.name);
        places.push_back(p);
    }
    return places;
}

const std::vector<Place> kPlaces = LoadPlaces("inner");
const std::vector<Place> kOuterPlaces = LoadPlaces("outer");

TEST(GeodesyAgainstProj, PlacesAreRead) {
    ASSERT_EQ(kPlaces.size(), 27u);
    ASSERT_EQ(kOuterPlaces.size(), 5u);
    EXPECT_EQ(kOuterPlaces[0].name, "Land's End");
}

struct Grid {
    double E = 0, N = 0, H = 0;
};

// Earth-centred coordinates of geodetic positions on an ellipsoid, by PROJ.
std::vector<std::vector<double>> ProjCartesian(const std::string& ellipsoid,
                                               const std::vector<std::string>& lonLatH) {
    return RunProjTool("cct -d 6 +proj=cart " + ellipsoid, lonLatH);
}

// The class's grid position for an earth-centred position.
Grid ClassGrid(clsGeodesy& geo, const std::vector<double>& xyz) {
    Grid g;
    EXPECT_EQ(geo.SetETRS89Cartesian(xyz[0], xyz[1], xyz[2]), 0);
    EXPECT_EQ(geo.GetGrid(g.E, g.N, g.H), 0);
    return g;
}

clsGeodesy NationalGridGeodesy() {
    clsGeodesy geo;
    geo.SetuserDatumFromDCFile(AiryEllipsoidRecord());
    geo.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    return geo;
}

// Forward projection of places against PROJ; the largest difference and where.
std::pair<double, std::string> LargestForwardDifference(std::span<const Place> places, double bound) {
    std::vector<std::string> lonLat, lonLatH;
    for (const Place& p : places) {
        lonLat.push_back(ProjNumbers({p.lon, p.lat}));
        lonLatH.push_back(ProjNumbers({p.lon, p.lat, 50}));
    }
    const auto reference =
        RunProjTool("cs2cs -f %.6f +proj=longlat " + kAiry + " +to " + kNationalGridTM, lonLat);
    const auto xyz = ProjCartesian(kAiry, lonLatH);

    clsGeodesy geo = NationalGridGeodesy();
    double largest = 0;
    std::string where;
    for (size_t i = 0; i < places.size(); ++i) {
        const Grid g = ClassGrid(geo, xyz[i]);
        const double diff = std::hypot(g.E - reference[i][0], g.N - reference[i][1]);
        EXPECT_LT(diff, bound) << places[i].name;
        EXPECT_NEAR(g.H, 50, 1e-4) << places[i].name;
        if (diff > largest) largest = diff, where = places[i].name;
    }
    return {largest, where};
}

TEST(GeodesyAgainstProj, TransverseMercatorForward) {
    const auto [inner, innerWhere] = LargestForwardDifference(kPlaces, 0.001);
    std::printf("Transverse Mercator forward, within 3 degrees: largest difference from PROJ %.6f m (%s)\n",
                inner, innerWhere.c_str());
    const auto [outer, outerWhere] = LargestForwardDifference(kOuterPlaces, 0.005);
    std::printf("Transverse Mercator forward, 3.7 to 6.6 degrees out: largest difference %.6f m (%s)\n",
                outer, outerWhere.c_str());
}

// Grid points taken back to latitude and longitude by PROJ's inverse come back
// to the same grid point through the class.
TEST(GeodesyAgainstProj, TransverseMercatorInverse) {
    std::vector<std::string> en;
    for (const Place& p : kPlaces) {
        // A round grid point near each place.
        en.push_back(ProjNumbers(
            {400000 + std::round((p.lon + 2) * 66) * 1000, std::round((p.lat - 49) * 111) * 1000 - 100000}));
    }
    const auto lonLat =
        RunProjTool("cs2cs -I -f %.12f +proj=longlat " + kAiry + " +to " + kNationalGridTM, en);
    std::vector<std::string> lonLatH;
    for (const auto& ll : lonLat) lonLatH.push_back(ProjNumbers({ll[0], ll[1], 0}));
    const auto xyz = ProjCartesian(kAiry, lonLatH);

    clsGeodesy geo = NationalGridGeodesy();
    double largest = 0;
    for (size_t i = 0; i < en.size(); ++i) {
        const Grid g = ClassGrid(geo, xyz[i]);
        const double e = 400000 + std::round((kPlaces[i].lon + 2) * 66) * 1000;
        const double n = std::round((kPlaces[i].lat - 49) * 111) * 1000 - 100000;
        const double diff = std::hypot(g.E - e, g.N - n);
        EXPECT_LT(diff, 0.001) << kPlaces[i].name;
        largest = std::max(largest, diff);
    }
    std::printf("Transverse Mercator inverse: largest difference from PROJ %.6f m\n", largest);
}

// The scale factor at a grid position agrees with PROJ's parallel scale there.
TEST(GeodesyAgainstProj, ScaleFactor) {
    clsGeodesy geo = NationalGridGeodesy();
    for (const Place& p : {kPlaces[0], kPlaces[9], kPlaces[20], kPlaces[26]}) {
        const auto out = RunProjTool("proj -V " + kNationalGridTM +
                                         " | sed -n 's/^Parallel scale (k) : *\\([0-9.]*\\).*/\\1/p'",
                                     {ProjNumbers({p.lon, p.lat})});
        const auto xyz = ProjCartesian(kAiry, {ProjNumbers({p.lon, p.lat, 0})});
        Grid g = ClassGrid(geo, xyz[0]);
        EXPECT_NEAR(geo.GetScale(g.E, g.N), out[0][0], 1e-8) << p.name;
    }
}

// ETRS89 latitude and longitude reach the same earth-centred position as PROJ
// gives on GRS80, and come back unchanged.
TEST(GeodesyAgainstProj, ETRS89GeodeticPositions) {
    const Place places[] = {
        kPlaces[0], kPlaces[15], kPlaces[26], {"Antipodes", -41.3, 174.8}, {"Americas", 19.4, -99.1}};
    std::vector<std::string> lonLatH;
    for (const Place& p : places) lonLatH.push_back(ProjNumbers({p.lon, p.lat, 123.4}));
    const auto reference = ProjCartesian("+ellps=GRS80", lonLatH);
    for (size_t i = 0; i < std::size(places); ++i) {
        clsGeodesy geo;
        ASSERT_EQ(geo.SetETRS89Geodetic(places[i].lat, places[i].lon, 123.4), 0);
        Grid xyz, back;
        ASSERT_EQ(geo.GetGPSXYZ(xyz.E, xyz.N, xyz.H), 0);
        EXPECT_NEAR(xyz.E, reference[i][0], 1e-5) << places[i].name;
        EXPECT_NEAR(xyz.N, reference[i][1], 1e-5) << places[i].name;
        EXPECT_NEAR(xyz.H, reference[i][2], 1e-5) << places[i].name;
        ASSERT_EQ(geo.GetETRS89Geodetic(back.E, back.N, back.H), 0);
        EXPECT_NEAR(back.E, places[i].lat, 1e-11) << places[i].name;
        EXPECT_NEAR(back.N, places[i].lon, 1e-11) << places[i].name;
        EXPECT_NEAR(back.H, 123.4, 1e-6) << places[i].name;
    }
}

// A site calibration: GRS80 positions through a seven-parameter shift onto the
// Airy ellipsoid, the national grid's projection and a horizontal adjustment,
// against the same steps in a PROJ pipeline.
TEST(GeodesyAgainstProj, CalibrationJobMatchesTheSameStepsInProj) {
    const double rx = -0.1502, ry = -0.2470, rz = -0.8421; // seconds
    const double tx = -446.448, ty = 125.157, tz = -542.060, ppm = 20.4894;
    const double originN = 250000, originE = 420000, shiftN = 3.25, shiftE = -1.75, rotationDegs = 0.0125,
                 scale = 1.0000125;

    clsGeodesy geo;
    geo.SetuserDatumFromDCFile(AiryEllipsoidRecord());
    geo.SetuserDatumFromDCFile(NationalGridProjectionRecord());
    geo.SetuserDatumFromDCFile(CalibrationRecord(
        "49",
        {{38, rx / 3600}, {54, ry / 3600}, {70, rz / 3600}, {86, tx}, {102, ty}, {118, tz}, {134, ppm}}));
    geo.SetuserDatumFromDCFile(CalibrationRecord(
        "50", {{5, originN}, {21, originE}, {37, shiftN}, {53, shiftE}, {69, rotationDegs}, {85, scale}}));

    // The horizontal adjustment as PROJ's affine step: R (E - O) + S + O.
    const double a = -rotationDegs * 3.14159265358979 / 180;
    const double s11 = scale * std::cos(a), s12 = -scale * std::sin(a), s21 = scale * std::sin(a),
                 s22 = scale * std::cos(a);
    const double xoff = shiftE + originE - (s11 * originE + s12 * originN);
    const double yoff = shiftN + originN - (s21 * originE + s22 * originN);
    char affine[256];
    std::snprintf(affine, sizeof affine,
                  "+proj=affine +xoff=%.9f +yoff=%.9f +s11=%.15f +s12=%.15f +s21=%.15f +s22=%.15f", xoff,
                  yoff, s11, s12, s21, s22);
    char helmert[256];
    std::snprintf(helmert, sizeof helmert,
                  "+proj=helmert +x=%.3f +y=%.3f +z=%.3f +rx=%.4f +ry=%.4f +rz=%.4f +s=%.4f "
                  "+convention=coordinate_frame",
                  tx, ty, tz, rx, ry, rz, ppm);
    const std::string pipeline = std::string("cct -d 6 +proj=pipeline +step ") + helmert +
                                 " +step +inv +proj=cart " + kAiry + " +step " + kNationalGridTM + " +step " +
                                 affine;

    std::vector<std::string> lonLatH;
    for (const Place& p : kPlaces) lonLatH.push_back(ProjNumbers({p.lon, p.lat, 75}));
    const auto etrs = ProjCartesian("+ellps=GRS80", lonLatH);
    std::vector<std::string> xyzLines;
    for (const auto& c : etrs) xyzLines.push_back(ProjNumbers({c[0], c[1], c[2]}));
    const auto reference = RunProjTool(pipeline, xyzLines);

    double largest = 0;
    for (size_t i = 0; i < etrs.size(); ++i) {
        const Grid g = ClassGrid(geo, etrs[i]);
        // PROJ scales the rotation terms too: (1 + s) R X against the class's
        // s on the diagonal only, a difference of some 0.5 mm at the earth's radius.
        EXPECT_NEAR(g.E, reference[i][0], 0.001) << kPlaces[i].name;
        EXPECT_NEAR(g.N, reference[i][1], 0.001) << kPlaces[i].name;
        EXPECT_NEAR(g.H, reference[i][2], 0.001) << kPlaces[i].name;
        largest = std::max({largest, std::abs(g.E - reference[i][0]), std::abs(g.N - reference[i][1])});
    }
    std::printf("Site calibration: largest difference from PROJ %.6f m\n", largest);
}

// The poles have a grid position: on the central meridian, at PROJ's northing.
TEST(GeodesyAgainstProj, PolesLieOnTheCentralMeridian) {
    const auto reference =
        RunProjTool("cs2cs -f %.6f +proj=longlat " + kAiry + " +to " + kNationalGridTM, {"-2 90", "-2 -90"});
    const double b = kAiryA * (1 - 1 / kAiryInverseFlattening);
    const double poleZ[] = {b + 50, -(b + 50)};
    for (int i = 0; i < 2; ++i) {
        clsGeodesy geo = NationalGridGeodesy();
        ASSERT_EQ(geo.SetETRS89Cartesian(0, 0, poleZ[i]), 0);
        Grid g;
        ASSERT_EQ(geo.GetGrid(g.E, g.N, g.H), 0) << i;
        EXPECT_NEAR(g.E, 400000, 1e-6) << i;
        EXPECT_NEAR(g.N, reference[i][1], 0.001) << i;
        EXPECT_NEAR(g.H, 50, 1e-6) << i;
    }
}

// Far from the central meridian the series still gives a position, but with its
// own status and one log line: the status says "beyond" exactly where PROJ's
// projection differs by more than 1 mm (give or take a micrometre).
TEST(GeodesyAgainstProj, PositionsBeyondTheSeriesRangeAreMarked) {
    RecordingProgramLog log;
    std::vector<std::pair<double, double>> latLon;
    for (double lat : {0.0, 20.0, 50.0, 57.8, 70.0}) {
        for (double away : {3.0, 4.0, 4.5, 5.0, 5.5, 6.0, 6.6, 7.0, 10.0, 15.0, 30.0}) {
            latLon.push_back({lat, -2 + away});
        }
    }
    std::vector<std::string> lonLat, lonLatH;
    for (auto [lat, lon] : latLon) {
        lonLat.push_back(ProjNumbers({lon, lat}));
        lonLatH.push_back(ProjNumbers({lon, lat, 0}));
    }
    const auto reference =
        RunProjTool("cs2cs -f %.6f +proj=longlat " + kAiry + " +to " + kNationalGridTM, lonLat);
    const auto xyz = ProjCartesian(kAiry, lonLatH);
    clsGeodesy geo = NationalGridGeodesy();
    int beyond = 0;
    for (size_t i = 0; i < latLon.size(); ++i) {
        ASSERT_EQ(geo.SetETRS89Cartesian(xyz[i][0], xyz[i][1], xyz[i][2]), 0);
        Grid g;
        const int status = geo.GetGrid(g.E, g.N, g.H);
        const double difference = std::hypot(g.E - reference[i][0], g.N - reference[i][1]);
        SCOPED_TRACE(testing::Message() << "latitude " << latLon[i].first << ", " << latLon[i].second + 2
                                        << " degrees out, " << difference * 1000 << " mm from PROJ");
        ASSERT_TRUE(status == 0 || status == clsGeodesy::kBeyondSeriesRange) << status;
        if (difference > 0.001001) {
            EXPECT_EQ(status, clsGeodesy::kBeyondSeriesRange);
        }
        if (difference < 0.000999) {
            EXPECT_EQ(status, 0);
        }
        beyond += status != 0;
    }
    EXPECT_GT(beyond, 10);
    ASSERT_EQ(log.entries.size(), 1u); // once per instance
    EXPECT_NE(log.entries[0].text.find("beyond the projection's range"), std::string::npos);
}

} // namespace

namespace {

// Within metres of a pole the central meridian runs through it: positions on it, on
// either side of the pole, are in the series' range and agree with PROJ.
TEST(GeodesyAgainstProj, NearThePoleOnTheCentralMeridianIsInRange) {
    constexpr double kPoleRadius = 6399936.6; // metres of meridian per radian at Airy's pole
    std::vector<std::string> lonLat, lonLatH;
    std::vector<std::string> what;
    for (double sign : {1.0, -1.0}) {
        for (double lon : {-2.0, 178.0}) { // this side of the pole and beyond it
            for (double metres : {0.02, 0.1, 0.5, 2.0, 20.0}) {
                const double lat = sign * (90 - metres / kPoleRadius * 180 / 3.141592653589793);
                lonLat.push_back(ProjNumbers({lon, lat}));
                lonLatH.push_back(ProjNumbers({lon, lat, 30}));
                what.push_back(std::to_string(metres) + " m from the " + (sign > 0 ? "north" : "south") +
                               " pole at longitude " + std::to_string(lon));
            }
        }
    }
    const auto reference =
        RunProjTool("cs2cs -f %.6f +proj=longlat " + kAiry + " +to " + kNationalGridTM, lonLat);
    const auto xyz = ProjCartesian(kAiry, lonLatH);
    clsGeodesy geo = NationalGridGeodesy();
    for (size_t i = 0; i < xyz.size(); ++i) {
        SCOPED_TRACE(what[i]);
        ASSERT_EQ(geo.SetETRS89Cartesian(xyz[i][0], xyz[i][1], xyz[i][2]), 0);
        Grid g;
        EXPECT_EQ(geo.GetGrid(g.E, g.N, g.H), 0);
        EXPECT_NEAR(g.E, reference[i][0], 0.001);
        EXPECT_NEAR(g.N, reference[i][1], 0.001);
    }
}

} // namespace
