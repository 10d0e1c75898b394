// The adjustment listing (coordinates, error ellipses, observations with residuals,
// statistics) and the coordinate file with the polar side shots.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "NetworkAdjustment.h"

namespace Netadj {

// The error ellipse of a plan cofactor block, scaled by sigma0.
struct ErrorEllipse {
    double pointError = 0, major = 0, minor = 0;
    double bearingGon = 0;
};
// Degenerate or rounding-negative cofactors give zero axes, never NaN.
ErrorEllipse EllipseOf(double qEE, double qEN, double qNN, double sigma0);

class ListingWriter {
public:
    ListingWriter(const RunPoints& points, const Settings& settings, std::string dataPath,
                  std::string printFilePath, std::tm runTime);

    // Appends the observation part of a finished pass to the print file; false when
    // the print file cannot be opened.
    bool AppendPass(const PassEngine& engine, double sigma0);

    enum Result { Ok = 0, ListingFailed = 1, CoordinatesFailed = 2, DataFailed = 3, PointMissing = 255 };
    // Writes the listing and, with a coordinate path, the coordinate file.
    Result Write(const std::string& listingPath, const std::string& coordinatePath, bool knownPoints,
                 const std::function<void(std::string_view)>& progress);

private:
    struct OrientedSet {
        double n = 0, e = 0, orientation = 0;
    };
    struct TitleLines {
        std::vector<std::string> heading;
        std::vector<std::string> origins;
    };

    TitleLines ReadTitles() const;
    std::string TitleText(const TitleLines& titles) const;
    std::string ColumnHeaderStart() const;
    bool CoordinateLines(std::string& out, std::vector<std::string>* coordinateLines, bool knownPoints) const;
    std::string CoordinatePrefix(const Point& p, const std::string& pointColumn, bool useKnown) const;
    int PolarShots(std::string& out) const;
    double Pv(double residual, double weight, double sigma0) const;
    std::string Flag(double pv) const;

    struct GroupText;
    std::string GroupSection(const PassEngine& engine, const Group& group, double sigma0);
    // One section per group kind.
    void KnownPlanSection(GroupText& section);
    void KnownLevelsSection(GroupText& section);
    void SetUpSection(GroupText& section);
    void RegisteredPointsSection(GroupText& section);
    void TrigHeightsSection(GroupText& section);
    void LevellingSection(GroupText& section);
    void RegisteredLevelsSection(GroupText& section);
    std::string LevelStationLine(const Group& group) const;
    std::string TrigDistanceText(const Group& group, const Entry& entry) const;
    void RecordOrientedSet(const Group& group, const PassEngine::GroupEquations& eq);

    const RunPoints& points_;
    const Settings& settings_;
    std::string dataPath_;
    std::string printFilePath_;
    std::tm runTime_;
    double planSigma0_ = 0, levelSigma0_ = 0;
    std::map<int, std::vector<OrientedSet>> orientedSets_; // by set-up line
    std::map<int, double> collimation_;                    // by set-up line
    // Sums of w v^2 per observation class of the statistics.
    enum class SquareClass {
        Angles,
        Distances,
        Bearings,
        Registered,
        Observed,
        Trig,
        Spirit,
        Instrument,
        None
    };
    std::array<double, static_cast<size_t>(SquareClass::None)> weightedSquares_{};
    double& Squares(SquareClass c) { return weightedSquares_[static_cast<size_t>(c)]; }
};

} // namespace Netadj
