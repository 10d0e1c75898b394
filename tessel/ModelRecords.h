#pragma once
// The fixed-size little-endian records of the model files. The structs are laid out
// exactly as the files hold them, so a file is read and written as an array of them.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace TESSELLib {

static_assert(std::endian::native == std::endian::little, "model files are little-endian");

inline constexpr double kNoLevel = -10000.0;
inline constexpr int32_t kMaxPoints = 1000000;      // highest model point number
inline constexpr int32_t kFirstFramePent = 1000000; // frame points count down from here

// Point flag bits.
enum PointFlag : uint32_t {
    kFag = 1u << 0,  // duplicate follower
    kExcl = 1u << 1, // left out of the triangulation
    kNonc = 1u << 2, // the dump asked that the point not be modelled
    kStr = 1u << 3,  // belongs to a string feature
    kBseg = 1u << 4, // segment to the scent point is a breakline
    kLex = 1u << 5,  // hidden area left of that segment
    kRex = 1u << 6,  // hidden area right of that segment
};

// .BXY and .FRA record.
struct PointRecord {
    int32_t pt = 0;
    uint32_t reserved1 = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t agent = 0;
    int32_t link = 0;
    uint32_t flags = 0;
    int32_t scent = 0;
    int32_t find = 0;
    uint32_t reserved2 = 0;

    bool Has(PointFlag f) const { return (flags & f) != 0; }
    void Set(PointFlag f, bool on) { flags = on ? (flags | f) : (flags & ~static_cast<uint32_t>(f)); }
};
static_assert(sizeof(PointRecord) == 56);
static_assert(offsetof(PointRecord, x) == 8 && offsetof(PointRecord, agent) == 32 &&
              offsetof(PointRecord, flags) == 40 && offsetof(PointRecord, find) == 48);

// .FTR record.
struct FeatureRecord {
    char name[40] = {};
    char Type = ' ';
    char reserved[3] = {};
    int32_t Num = 0;
    int32_t Start = 0;
    int32_t End = 0;

    std::string_view Name() const { return {name, strnlen(name, sizeof name)}; }
    void SetName(std::string_view text) { // text of at most 39 characters
        std::memset(name, 0, sizeof name);
        std::memcpy(name, text.data(), text.size() < sizeof name ? text.size() : sizeof name - 1);
    }
};
static_assert(sizeof(FeatureRecord) == 56);
static_assert(offsetof(FeatureRecord, Type) == 40 && offsetof(FeatureRecord, Num) == 44);

// Triangle flag bits and the packing of the look word.
enum TriangleFlag : uint32_t {
    kOriginMask = 3u,
    kBrk1 = 1u << 2,
    kBrk2 = 1u << 3,
    kBrk3 = 1u << 4,
    kFreed = 1u << 5,
    kPicked = 1u << 6,
    kFlax = 1u << 7,
};

// .TRI record.
struct TriangleRecord {
    int32_t pent1 = 0;
    int32_t pent2 = 0;
    int32_t pent3 = 0;
    int32_t opp1 = 0;
    int32_t opp2 = 0;
    int32_t opp3 = 0;
    uint32_t look = 0;  // bits 0-6 material, 7 straight, 8-12 shade, 13-15 smoothing
    uint32_t flags = 0; // bits 0-1 origin, then TriangleFlag bits

    bool Has(TriangleFlag f) const { return (flags & f) != 0; }
    void Set(TriangleFlag f, bool on) { flags = on ? (flags | f) : (flags & ~static_cast<uint32_t>(f)); }
    uint32_t Origin() const { return flags & kOriginMask; }
    void SetOrigin(uint32_t origin) { flags = (flags & ~kOriginMask) | (origin & kOriginMask); }
    int Material() const { // 7-bit signed
        int m = static_cast<int>(look & 0x7Fu);
        return m >= 64 ? m - 128 : m;
    }
    void SetMaterial(int m) { look = (look & ~0x7Fu) | (static_cast<uint32_t>(m) & 0x7Fu); }
    bool Straight() const { return (look >> 7) & 1u; }
    void SetStraight(bool on) { look = on ? (look | 0x80u) : (look & ~0x80u); }
    uint32_t Shade() const { return (look >> 8) & 0x1Fu; }
    void SetShade(uint32_t s) { look = (look & ~(0x1Fu << 8)) | ((s & 0x1Fu) << 8); }
    uint32_t Smoothing() const { return (look >> 13) & 0x7u; }
    void SetSmoothing(uint32_t s) { look = (look & ~(0x7u << 13)) | ((s & 0x7u) << 13); }
};
static_assert(sizeof(TriangleRecord) == 32);

} // namespace TESSELLib
