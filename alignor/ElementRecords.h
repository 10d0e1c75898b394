#pragma once
// The fixed-size little-endian records of the element files. The structs are laid
// out exactly as the files hold them (unused bytes named and zeroed), so a file is
// read and written as an array of them.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace ROADSLib {

static_assert(std::endian::native == std::endian::little, "element files are little-endian");

// Element types of the horizontal file.
inline constexpr char kStraight = 'S';
inline constexpr char kArc = 'C';
inline constexpr char kTransition = 'T';
inline constexpr char kEnd = 'E';
// Element types of the vertical file (kStraight, kArc and kEnd as above).
inline constexpr char kParabola = 'P';

// "HRZ": one horizontal element, or the end record that closes the last one.
struct HrzRecord {
    char type = kEnd;
    char unused[7] = {};
    double startChainage = 0.0;
    double startEasting = 0.0;
    double startNorthing = 0.0;
    double startBearing = 0.0; // radians, whole circle, clockwise from grid north
    double sinBearing = 0.0;
    double cosBearing = 1.0;
    double radius = 0.0; // arc: signed radius (positive turns right); transition: signed RL
    double origin = 0.0; // transition: chainage of zero curvature
};
static_assert(sizeof(HrzRecord) == 72);
static_assert(offsetof(HrzRecord, startChainage) == 8 && offsetof(HrzRecord, startBearing) == 32 &&
              offsetof(HrzRecord, radius) == 56 && offsetof(HrzRecord, origin) == 64);

// "VRT": one vertical element.
struct VrtRecord {
    char type = kEnd;
    char unused[7] = {};
    double startChainage = 0.0;
    double level = 0.0;
    double gradient = 0.0; // fraction
    double value = 0.0;    // circle: signed radius (negative crest); parabola: coefficient b
};
static_assert(sizeof(VrtRecord) == 40);
static_assert(offsetof(VrtRecord, startChainage) == 8 && offsetof(VrtRecord, value) == 32);

// "B<kind><side>": one template point of a template row.
struct TemplateRecord {
    uint8_t slope = 0; // 1 for a batter slope ("FILL" or "CUT")
    char unused1[7] = {};
    double chainage = 0.0;
    int32_t code = 0; // index into the code table
    char unused2[4] = {};
    double offset = 0.0; // increment from the previous point of the side; slope: +-10
    double level = 0.0;  // increment; slope: gradient times 10
};
static_assert(sizeof(TemplateRecord) == 40);
static_assert(offsetof(TemplateRecord, chainage) == 8 && offsetof(TemplateRecord, code) == 16 &&
              offsetof(TemplateRecord, offset) == 24 && offsetof(TemplateRecord, level) == 32);

} // namespace ROADSLib
