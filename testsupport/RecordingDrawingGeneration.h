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
    void CreateDrawing(bool all) override {
        calls.push_back(all ? "CreateDrawing all" : "CreateDrawing");
        if (onCreateDrawing) onCreateDrawing();
    }
    void FullDeleteSelected() override { calls.push_back("FullDeleteSelected"); }
    void FullReprocessSelected() override { calls.push_back("FullReprocessSelected"); }
    void FullredoPolyByRow(int row) override { calls.push_back("FullredoPolyByRow " + std::to_string(row)); }
    void redoPolyByRow(int row) override { calls.push_back("redoPolyByRow " + std::to_string(row)); }
    void RemoveGeneratedFeaturesOf(const std::string& handle) override {
        calls.push_back("RemoveGeneratedFeaturesOf " + handle);
    }

    void FullReprocessSingle(int row) override {
        calls.push_back("FullReprocessSingle " + std::to_string(row));
    }
    void UpdateTextFormulas() override { calls.push_back("UpdateTextFormulas"); }
    void SURVEYUPDATE(const std::string& handle, const std::string& change,
                      const std::string& value) override {
        calls.push_back("SURVEYUPDATE " + handle + " " + change + " " + value);
    }
    void LIBUPDATE(const std::string& reference, const std::string& change,
                   const std::string& value) override {
        calls.push_back("LIBUPDATE " + reference + " " + change + " " + value);
    }
    void LIBUPDATEFEAT(const std::string& reference, const std::string& change,
                       const std::string& value) override {
        calls.push_back("LIBUPDATEFEAT " + reference + " " + change + " " + value);
    }
    void AddNewLayerOfDependants(const std::string& kind, const std::string& feature, int line) override {
        calls.push_back("AddNewLayerOfDependants " + kind + " " + feature + " " + std::to_string(line));
    }
    void DependancyLineShuffle(const std::string& feature, int line, int change) override {
        calls.push_back("DependancyLineShuffle " + feature + " " + std::to_string(line) + " " +
                        std::to_string(change));
    }

    std::vector<std::string> calls;
    std::function<void()> onReprocess;     // lets a test look at the grids when a reprocess runs
    std::function<void()> onCreateDrawing; // likewise when a drawing is made
};

class RecordingSurfaceTools final : public SurfaceTools {
public:
    void redoContourLabels() override { ++contourLabelRedos; }
    int contourLabelRedos = 0;
};

} // namespace vn::test
