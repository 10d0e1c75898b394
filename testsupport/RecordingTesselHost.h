#pragma once
// Recording fake of the surface model control (core/hosts/TesselHost.h). Install it
// with vn::App().Tessel = &fake.
#include <string>
#include <utility>
#include <vector>

#include "core/hosts/TesselHost.h"

namespace vn::test {

class RecordingTesselHost final : public TesselHost {
public:
    std::int32_t SetSetting(std::int32_t setting, double value) override {
        settings.emplace_back(setting, value);
        return 0;
    }
    std::vector<std::pair<std::int32_t, double>> settings;

    struct PointSetting {
        std::string modelFile;
        std::int32_t point, setting;
        std::string value;
    };
    std::int32_t SetPointSetting2(const std::string& modelFile, std::int32_t point, std::int32_t setting,
                                  const std::string& value) override {
        pointSettings.push_back({modelFile, point, setting, value});
        if (!pointSettingAnswers.empty()) {
            const std::int32_t answer = pointSettingAnswers.front();
            pointSettingAnswers.erase(pointSettingAnswers.begin());
            return answer;
        }
        return pointSettingAnswer;
    }
    // Recorded as the settings one by one, and counted as one sending.
    std::vector<std::int32_t> SetPointSettings(const std::string& modelFile,
                                               const std::vector<PointEdit>& edits) override {
        ++pointSettingBatches;
        return TesselHost::SetPointSettings(modelFile, edits);
    }
    std::int32_t BatchTriangulate(const std::string& modelFile, std::int32_t parameters) override {
        triangulations.emplace_back(modelFile, parameters);
        return 0;
    }
    std::int32_t GetXsect(const std::string& modelFile, const std::string& planPoints) override {
        sections.emplace_back(modelFile, planPoints);
        return sectionAnswer;
    }
    std::vector<std::pair<std::string, std::string>> sections;
    std::int32_t sectionAnswer = -1; // what GetXsect answers
    std::vector<PointSetting> pointSettings;
    std::int32_t pointSettingAnswer = 0;           // what SetPointSetting2 answers
    std::vector<std::int32_t> pointSettingAnswers; // answered first, one a call, before pointSettingAnswer
    int pointSettingBatches = 0;                   // SetPointSettings calls
    std::vector<std::pair<std::string, std::int32_t>> triangulations;
};

} // namespace vn::test
