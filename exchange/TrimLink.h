#pragma once
// The data-transfer engine that moves files, points, road designs and surfaces
// between the program and a field controller. Each transfer creates one engine
// (CreateTrimLink), calls Connect, the sequence of one kind and its closing
// calls, and lets it go. Linux has no such engine: the default factory answers
// "absent" (no engine), so every transfer stops at its creation and the engine's
// version reads "Not Detected". A factory can be installed (tests install a
// recording engine) without touching the callers.
//
// Results: "ok" is a non-zero result; where the callers test for success with
// -1 (surfaces, roads), kTrimLinkSuccess is that value.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr std::int32_t kTrimLinkSuccess = -1;

// Connect kinds.
enum class TrimLinkKind : std::int32_t { Fetch = 5057, Points = 449, SurfaceOrRoad = 9 };

struct TrimLinkCorner {
    double northing = 0, easting = 0, height = 0;
};

class TrimLink {
public:
    virtual ~TrimLink() = default;

    // Opens the link: the owner window, the kind, the folder the files go
    // through and the application name; the fixed arguments of each kind are the
    // engine's own affair.
    virtual std::int32_t Connect(std::int64_t ownerWindow, TrimLinkKind kind, const std::string& folder,
                                 const std::string& application, std::int32_t surfaceFlag) = 0;
    virtual double GetDefaultRadius() = 0;
    // Receives a file from the controller; ok, with its path.
    virtual std::int32_t GetFile(std::string& receivedPath) = 0;

    virtual std::int32_t BeginPoints() = 0;
    virtual void AddPoint(const std::string& name, double northing, double easting, double height,
                          const std::string& code) = 0;
    virtual void EndPoints() = 0;
    virtual void ClosePoints() = 0;

    virtual std::int32_t BeginRoad(bool send, const std::string& name, double startChainage, double northing,
                                   double easting, double bearing) = 0;
    virtual std::int32_t AddStraight(double bearing, double length) = 0;
    virtual std::int32_t AddArc(double bearing, double length, double radius, bool right) = 0;
    virtual std::int32_t AddTransition(double bearing, double length, double startRadius, double endRadius,
                                       bool right) = 0;
    virtual std::int32_t AddVerticalPoint(double chainage, double level) = 0;
    virtual std::int32_t AddVerticalCurve(double chainage, double level, double radius) = 0;
    virtual void AddSectionPoint(double offset, double height, const std::string& code) = 0;
    virtual std::int32_t EndRoad() = 0;
    virtual void CloseRoad() = 0;

    virtual std::int32_t BeginSurface(const std::string& name, double leastEasting, double greatestEasting,
                                      double leastNorthing, double greatestNorthing,
                                      std::int32_t triangles) = 0;
    virtual void AddTriangle(const TrimLinkCorner& a, const TrimLinkCorner& b, const TrimLinkCorner& c) = 0;
    virtual std::int32_t EndSurface() = 0;
    virtual void CloseSurface() = 0;

    virtual void GetVersion(std::int32_t& major, std::int32_t& minor, std::int32_t& build,
                            std::int32_t& revision) = 0;
};

using TrimLinkFactory = std::function<std::unique_ptr<TrimLink>()>;

// A new engine, or null when the engine is absent (the default).
std::unique_ptr<TrimLink> CreateTrimLink();
// Installs a factory; an empty one puts the absent default back.
void SetTrimLinkFactory(TrimLinkFactory factory);
