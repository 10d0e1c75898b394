#pragma once
// The stand-in for the site-controller program's side of the external
// coordinates: the program does not exist on Linux, so each of its touch points
// is a setting (section "SCS900" of the layered settings):
//   "RunningCheck"  a program and its arguments, separated by "|", run without
//                   a shell; exit status 0 means the site controller runs
//                   (default "pgrep|-x|scs900");
//   "StartCommand"  the program that starts it, the same form ("" = not
//                   installed: "Start SCS" then does nothing);
//   "PositionFeed"  the file into which the site controller appends each
//                   measured position as a line "easting,northing,level"
//                   (default "positions.csv" in its data root). Each position
//                   request takes the next line not read yet; with none new the
//                   last position stays.
// The transformation is held as the pane holds it: three engine matrices and
// a switch.
#include "EngineMatrix.h"
#include "ExternalCoordsPort.h"

#include <string>
#include <vector>

namespace vn::setout {

// Runs a program with its arguments (no shell), its output discarded; the exit
// status, or -1 when it cannot be started.
int RunForStatus(const std::vector<std::string>& command);
// "prog|arg|arg" as a list; empty fields dropped.
std::vector<std::string> CommandOfSetting(const std::string& text);

class SiteControllerLink : public ExternalCoordsPort {
public:
    bool IsSCS900Running() override;
    void btnStartSCS900_Click() override;
    std::array<double, 3> GetReceivedPosition() override;
    std::array<double, 3> GetTransformedPosition() override;
    void SetTransformationMatrices(double avgX, double avgY, double avgZ, double dX, double dY, double dZ,
                                   double s, double theta) override;
    void ResetTransformation() override;

    cadengine::EngineMatrix mat, matAvg, matUndoAvg;
    bool bTransform = false;

protected:
    std::array<double, 3> RecP{}, TransP{}; // received and transformed positions

private:
    void RefreshPosition();
    size_t linesRead_ = 0;
};

} // namespace vn::setout
