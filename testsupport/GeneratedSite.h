#pragma once
// Survey sites generated from a seed, with their truth: the stations and
// shots where they are, the field work a total station would record of them
// (a GSI-16 raw file of exact readings, to 0.1" and 1 mm) and the station
// file of the stations known beforehand. A test imports them as a surveyor
// would and compares what the program computes with the truth.
//
// The kinds are the sites the program must handle alike: an open site of
// thousands of shots (three with a code no library holds, a station's sight
// to another by its angles alone); a site of many strings whose breaklines are not edges
// of the points' Delaunay triangulation (banks, kerbs, a breakline across a
// flat area); control reached only by a traverse from two fixed stations; a
// site at E 500 000, N 6 000 000 with every level below zero; and two sites
// whose stations share their names (S1, S2 ... at other places), to be
// merged into one project.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vn::test {

enum class SiteKind { Open, Breaklines, Traverse, FarBelowZero, SharedNames };
inline constexpr SiteKind kSiteKinds[] = {SiteKind::Open, SiteKind::Breaklines, SiteKind::Traverse,
                                          SiteKind::FarBelowZero, SiteKind::SharedNames};
const char* SiteKindName(SiteKind kind); // "open", "breaklines", "traverse", "far", "shared-names"

struct TruePoint {
    std::string id, code; // the code as observed ("GS", "BK1": feature BK, string 1; "STN")
    double e = 0, n = 0, z = 0;
};

// One survey: its stations (the first two in its station file), its shots,
// and the files a surveyor brings back.
struct SiteSurvey {
    std::vector<TruePoint> stations, shots;
    std::string rawFile;     // GSI-16, lines ended CR LF
    std::string stationFile; // "ID,E,N,Z" of the known stations
};

struct GeneratedSite {
    SiteKind kind = SiteKind::Open;
    std::uint32_t seed = 0;
    SiteSurvey survey;
    // The second survey of the kind whose stations share their names (empty
    // otherwise): its shots' ids differ from the first's.
    SiteSurvey other;
    // A set-up on a station S9 no other observes, its backsight the first
    // station, with four shots: a raw file of a set-up without coordinates,
    // and the station file that gives its coordinates.
    SiteSurvey free;
    // The breakline strings' codes ("BK1"), in the order each runs.
    std::vector<std::string> breaklines;
    // A shot inside the site, away from the breaklines and the strings: the
    // one the walks' edits of one shot act on.
    TruePoint editShot;
    double datum = 0; // a level through the middle of the site (a volume's datum)
};

// The site of the kind for the seed; `size` scales the number of shots (1:
// the walks' size, a few thousand shots for the open site).
GeneratedSite GenerateSite(SiteKind kind, std::uint32_t seed, double size = 1.0);

// The points of the truth whose place, as the lookup gives it (east, north,
// level; false when the point is not found), is off by more than the
// tolerance: "1004 at 5010.001,8012.002,43.100, true 5010.000,8012.000,43.100".
using PlaceLookup = std::function<bool(const std::string& id, double& e, double& n, double& z)>;
std::vector<std::string> OffTheTruth(const std::vector<TruePoint>& truth, const PlaceLookup& lookup,
                                     double tolerance);

// A GSI-16 word of the raw file, as a total station writes it ("11....+0000000000001001").
std::string GsiWord(int index, const std::string& info, const std::string& data);

} // namespace vn::test
