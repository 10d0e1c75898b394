#pragma once
// The surface tools over a scratch work folder: the real surface control, a
// drawing control, the messages, input-box replies and picks a test queues,
// and the command feedback.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "testsupport/RecordingShellServices.h"
#include "testsupport/TempFolder.h"
#include "tools/surface/SurfaceModelTools.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace TESSELLib {
class _DTessel;
}

namespace vn::surface::test {

// Answers messages from a queue (the default button when it is empty) and keeps them.
class QueuedMessages final : public MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string&, const std::string&,
                    long) override;
    std::vector<std::string> shown;
    std::deque<int> answers;
};

struct DumpPoint {
    double x, y, z;
    std::string code = "GND";
    bool breakline = false; // a point of a string (code "<feature>#<id>") forced into the model
};

// Points on a regular grid from (0, 0), `step` apart, levelled by `level`.
std::vector<DumpPoint> GridPoints(int nx, int ny, double step,
                                  const std::function<double(double, double)>& level);
// Writes a point dump "<base>.SRT" (every point a point feature); its path.
std::string WriteDump(const std::string& base, const std::vector<DumpPoint>& points);

class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest();
    ~SurfaceTest() override;

    // The main model triangulated from the points through "toolfulltri".
    void Triangulate(const std::vector<DumpPoint>& points);
    // A polyline of the drawing through the points; its handle.
    std::string AddPolyline(const std::vector<std::vector<double>>& points, bool closed);
    std::string Feedback() const;
    std::string ReadFile(const std::string& path) const;
    std::string Work(const std::string& name) const { return work / name; }
    void Pick(std::vector<std::vector<double>> points);

    vn::test::TempFolder work;
    cad::CADctrlWidget cad;
    CadEntitiesPort& entities = cad.Control(); // the port the drawing side calls
    QueuedMessages messages;
    vn::test::RecordingShellServices shell;
    TESSELLib::_DTessel* control = nullptr;
    std::vector<DumpPoint> dumpPoints; // what the next "prepareDump" writes
    int dumpsWritten = 0;
    std::deque<std::string> replies;   // the input boxes' replies ("" = cancel)
    std::vector<std::string> prompts;  // the input boxes shown
    std::vector<std::string> defaults; // and their default texts
    int markersPlaced = 0;             // what the marker placement answers
    bool xblsTicked = false;           // the toolbar tool "xbls"
    bool xblsPresent = true;
    std::unique_ptr<SurfaceModelTools> tools;
};

} // namespace vn::surface::test
