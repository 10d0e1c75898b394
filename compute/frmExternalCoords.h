#pragma once
// The external coordinate source ("External Coord Source"): the live position of
// the outside site-controller program, shown in four boxes (easting, northing,
// level, message), optionally transformed into site coordinates and marked in
// the drawing by a circle of radius 0.1. The room setting-out tools start the
// program through it, ask whether it runs, set the transformation and read the
// received and transformed positions.
//
// The program does not exist on Linux and no window handles can be shared, so
// its touch points are settings of section "SCS900":
//   "RunningCheck"  a program and its arguments, separated by "|", run without a
//                   shell; exit status 0 means the program runs (default
//                   "pgrep|-x|scs900");
//   "StartCommand"  the program that starts it, the same form ("" = not installed);
//   "PositionFeed"  the file the program appends its positions to, one line
//                   "easting,northing,level[,message]" each (default
//                   "positions.csv" in the "DataRoot" folder). Each refresh takes
//                   the next line not read yet into the boxes; with none new the
//                   boxes keep the last position.
// The refresh timer runs exactly while the message is "SCS Initialised".
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/cadengine/EngineMatrix.h"

namespace vn::compute {

// Runs a program with its arguments (no shell), its output discarded; the exit
// status, or -1 when it cannot be started.
int RunForStatus(const std::vector<std::string>& command);
// "prog|arg|arg" as a list; empty fields dropped.
std::vector<std::string> CommandOfSetting(const std::string& text);

class frmExternalCoords {
public:
    static constexpr const char* kInitialised = "SCS Initialised";
    static constexpr int kRefreshMs = 200;
    static constexpr double kCursorRadius = 0.1;

    bool IsSCS900Running();
    // Starts the program unless it runs already or is not installed (silently).
    void btnStartSCS900_Click();
    void SetTransformationMatrices(double dAvgX, double dAvgY, double dAvgZ, double dX, double dY, double dZ,
                                   double s, double dtheta);
    // The three matrices back to the identity and the transformation off.
    void ResetTransformation();
    // Each takes the next position of the feed first, then refreshes.
    std::array<double, 3> GetReceivedPosition();
    // The position of the boxes through the transformation (no new feed line:
    // a received and a transformed position asked together are one measurement).
    std::array<double, 3> GetTransformedPosition();

    // A timer tick: the next feed line, then the refresh.
    void TmrRefresh_Timer();
    // The boxes into RecP and TransP; the cursor circle when "Show As Cursor".
    void RefreshPosition();
    // The next unread line of the feed into the boxes; false when none is new.
    bool ReadFeed();
    void SetMessage(const std::string& text);
    bool TmrRefreshEnabled() const { return txtMsg == kInitialised; }
    static std::string FeedPath();

    int ExternalCoordsMode = 1;
    cadengine::EngineMatrix mat, matAvg, matUndoAvg;
    bool bTransform = false;
    std::array<double, 3> RecP{}, TransP{};
    std::string txtE, txtN, txtZ, txtMsg;
    bool chkShowAsCursor = true;
    // Draws the cursor circle at the transformed easting and northing (on screen).
    std::function<void(double e, double n, double radius)> showCursor;
    // The boxes changed.
    std::function<void()> changed;

private:
    std::size_t linesRead_ = 0;
};

} // namespace vn::compute
