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
        if (pointSettings.size() <= pointSettingAnswers.size())
            return pointSettingAnswers[pointSettings.size() - 1];
        return pointSettingAnswer;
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
    std::int32_t pointSettingAnswer = 0; // what SetPointSetting2 answers
    // What the calls answer in turn, counted from the first recorded setting;
    // pointSettingAnswer after them.
    std::vector<std::int32_t> pointSettingAnswers;
    std::vector<std::pair<std::string, std::int32_t>> triangulations;
};

} // namespace vn::test
