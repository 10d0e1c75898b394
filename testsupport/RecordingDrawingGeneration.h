#pragma once
// Recording fake of drawing generation (survey/hosts/DrawingGeneration.h) and of the
// surface tools (survey/hosts/SurfaceTools.h). Each call is recorded as one text line.
#include <functional>
#include <string>
#include <vector>

#include "survey/hosts/DrawingGeneration.h"
#include "survey/hosts/SurfaceTools.h"

namespace vn::test {

class RecordingDrawingGeneration final : public DrawingGeneration {
public:
    void Reprocess(std::int32_t stageFlags, ReprocessStage& stage) override {
        calls.push_back("Reprocess " + std::to_string(stageFlags));
        stage.reached = stageFlags;
        if (onReprocess) onReprocess();
    }
    void CreateDrawing(bool all) override { calls.push_back(all ? "CreateDrawing all" : "CreateDrawing"); }
    void FullDeleteSelected() override { calls.push_back("FullDeleteSelected"); }
    void FullReprocessSelected() override { calls.push_back("FullReprocessSelected"); }
    void FullredoPolyByRow(int row) override { calls.push_back("FullredoPolyByRow " + std::to_string(row)); }
    void redoPolyByRow(int row) override { calls.push_back("redoPolyByRow " + std::to_string(row)); }
    void RemoveGeneratedFeaturesOf(const std::string& handle) override {
        calls.push_back("RemoveGeneratedFeaturesOf " + handle);
    }

    std::vector<std::string> calls;
    std::function<void()> onReprocess; // lets a test look at the grids when a reprocess runs
};

class RecordingSurfaceTools final : public SurfaceTools {
public:
    void redoContourLabels() override { ++contourLabelRedos; }
    int contourLabelRedos = 0;
};

} // namespace vn::test
