#pragma once
// The surface model control as the main program calls it (the instance on the
// main window). The control implements this class; each caller's needs are
// declared here, once.
#include <cstdint>
#include <string>
#include <vector>

class TesselHost {
public:
    virtual ~TesselHost() = default;
    // Setting numbers of SetSetting.
    static constexpr std::int32_t kFrameMarginFactor = 2;
    // Changes a display or triangulation setting of the control; 32-bit result.
    virtual std::int32_t SetSetting(std::int32_t setting, double value) = 0;
    // Setting numbers of SetPointSetting2.
    static constexpr std::int32_t kPointDTM = 1;
    static constexpr std::int32_t kPointBreakline = 2;
    static constexpr std::int32_t kPointPosition = 3;
    // The level a position gives a point without one: the model keeps it out
    // of its triangles (and out of its levels) until it has a level again.
    static constexpr double kNoLevel = -10000.0;
    // Changes one setting of one point of a surface model file (a negative point
    // number: the point after the one addressed last). For a position change a
    // non-zero result means the model changed (the point moved in plan, or
    // gained or lost its level).
    virtual std::int32_t SetPointSetting2(const std::string& modelFile, std::int32_t point,
                                          std::int32_t setting, const std::string& value) = 0;
    // Settings of many points sent at once (every shot of a re-coordination, a
    // batch of edits): in order, as that many SetPointSetting2 calls would send
    // them (a negative point number included), but in one opening of the model,
    // its summary written once. The answers, each as its call would give it.
    struct PointEdit {
        std::int32_t point;
        std::int32_t setting;
        std::string value;
    };
    virtual std::vector<std::int32_t> SetPointSettings(const std::string& modelFile,
                                                       const std::vector<PointEdit>& edits) {
        std::vector<std::int32_t> answers;
        answers.reserve(edits.size());
        for (const PointEdit& e : edits)
            answers.push_back(SetPointSetting2(modelFile, e.point, e.setting, e.value));
        return answers;
    }
    // Forms the triangles of a model file again (parameters 0: no new point file).
    virtual std::int32_t BatchTriangulate(const std::string& modelFile, std::int32_t parameters) = 0;
    // Cuts the model along the plan points "x1,y1,x2,y2[,...]" and replaces the
    // model's report with the section's points; 1 when cut, -1 on error.
    virtual std::int32_t GetXsect(const std::string& modelFile, const std::string& planPoints) = 0;
    // Where slopes from the vertices of a batter definition file (one "x,y,z"
    // line each; the batters on the right of the vertex order) meet the model:
    // the model's report gets a "generated pt" line per intercept. Mode 0 open,
    // 1 closed string. A host without the computation lists none.
    virtual std::int32_t doCalcBatterIntercept(const std::string& /*modelFile*/,
                                               const std::string& /*batterFile*/, double /*cut*/,
                                               double /*fill*/, std::int32_t /*mode*/) {
        return 0;
    }
};
