#pragma once
// A set of sections over a scratch work folder: the project drawing, a surface
// control that answers with a written report, and the messages shown.
#include "AppGlobals.h"
#include "Messages.h"
#include "TempFolder.h"
#include "frmSections.h"
#include "tessel/TesselHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vn::sections::test {

// Records every message and answers OK.
class RecordingMessages final : public MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string&, const std::string&,
                    long) override {
        shown.push_back(prompt);
        return DefaultAnswer(buttons);
    }
    std::vector<std::string> shown;
};

// A surface control whose cuts write a given report beside the model (or pass
// the cut on to a real control), counting the cuts.
class ScriptedSurface final : public TesselHost {
public:
    std::int32_t SetSetting(std::int32_t, double) override { return 0; }
    std::int32_t SetPointSetting2(const std::string&, std::int32_t, std::int32_t,
                                  const std::string&) override {
        return 0;
    }
    std::int32_t BatchTriangulate(const std::string&, std::int32_t) override { return 0; }
    std::int32_t GetXsect(const std::string& model, const std::string& planPoints) override;

    TesselHost* real = nullptr;      // when set, cuts go to it
    std::vector<std::string> report; // otherwise the report written
    std::int32_t answer = 1;
    std::vector<std::string> cuts; // plan points of each cut
};

class SectionsTest : public ::testing::Test {
protected:
    SectionsTest();
    ~SectionsTest() override;

    // A polyline of the project drawing through plan points; its handle.
    std::string AddPlanLine(const std::vector<std::pair<double, double>>& points,
                            const std::string& layer = "0");
    // An empty model file, so that the source is listed.
    std::string TouchModel(const std::string& name);
    // Sets up a set of sections on a line (the model SURFACE1.TRI exists).
    void SetUpOn(const std::vector<std::pair<double, double>>& points, int mode);

    vn::test::TempFolder work;
    cadengine::Document plan;
    ScriptedSurface surface;
    RecordingMessages messages;
    frmSections sections;
};

} // namespace vn::sections::test
