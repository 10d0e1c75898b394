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
// site at E 500 000, N 6 000 000 with every level below zero; two sites
// whose stations share their names (S1, S2 ... at other places), to be
// merged into one project; fixed stations and known points (coordinate
// records, no set-up on a known station) beside a set-up S3 that observes one
// of the stations only (no observation determines it); the same with S3's
// coordinates given later by a station file of their own; a traverse
// surveyed in its own frame (no station file at first) and tied to its
// control afterwards; and a traverse T1 - T2 between the fixed stations S1
// and S2 without an orientation at either end (determined as a whole, by no
// station-by-station step).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vn::test {

enum class SiteKind {
    Open,
    Breaklines,
    Traverse,
    FarBelowZero,
    SharedNames,
    FixedNoSetUp,
    PlacedLater,
    TiedLater,
    LinkNoEnds
};
inline constexpr SiteKind kSiteKinds[] = {
    SiteKind::Open,         SiteKind::Breaklines,  SiteKind::Traverse,
    SiteKind::FarBelowZero, SiteKind::SharedNames, SiteKind::FixedNoSetUp,
    SiteKind::PlacedLater,  SiteKind::TiedLater,   SiteKind::LinkNoEnds};
// "open", "breaklines", "traverse", "far", "shared-names", "fixed-no-setup",
// "placed-later", "tied-later", "link-no-ends"
const char* SiteKindName(SiteKind kind);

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
    // A station file given after the survey was computed (the placed-later
    // site's S3): empty for the other kinds.
    std::string laterStationFile;
    std::map<std::string, std::string> setupOf; // a shot's id -> the station it was observed from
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
    // How far a computed point may stand from its truth: the readings are exact
    // to 0.1" and 1 mm.
    double tolerance = 0.005;
    // Known points beside the stations (coordinate records of the raw file):
    // the station file alone is not the whole of the site's control.
    bool knownPoints = false;
    // The stations and shots no observation places (the set-ups the
    // observations do not determine, and their shots): the program leaves them
    // without coordinates and names them.
    std::vector<std::string> undetermined;
};

// Every point whose truth a project of the site holds it to: the shots of its
// surveys and the free set-up's, and the stations where their names are the
// site's own (the merged surveys share theirs).
std::vector<TruePoint> TruthOf(const GeneratedSite& site);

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
