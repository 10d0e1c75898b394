#pragma once
// Recording fake of the CAD drawing control (cad/CADctrl.h) and its drawing
// document. Install it with vn::App().pCAD = &fake.
#include <deque>
#include <string>
#include <vector>

#include "cad/CADctrl.h"

namespace vn::test {

class RecordingCADDocument final : public CADDocument {
public:
    void SetSupportPath(const std::string& folders) override { supportPaths.push_back(folders); }
    std::vector<std::string> supportPaths;
    bool HasLayer(const std::string& name) override {
        for (const auto& layer : layers)
            if (layer == name) return true;
        return false;
    }
    std::vector<std::string> layers;
};

class RecordingCADctrl final : public CADctrl {
public:
    CADDocument* GetVD() override { return &document; }
    double SetPrintingScale(double scale) override {
        printScaleCalls.push_back(scale);
        if (scale != -1) printScale = scale;
        return printScale;
    }

    // Picks: each call takes the next pair; none left means the user abandoned the pick.
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                 long rubberMode, bool only2D) override {
        lineCalls.push_back({prompt, rubberMode, only2D});
        if (linePicks.empty()) return false;
        first = linePicks.front().first;
        second = linePicks.front().second;
        linePicks.pop_front();
        return true;
    }

    struct LineCall {
        std::string prompt;
        long rubberMode;
        bool only2D;
    };
    std::deque<std::pair<std::vector<double>, std::vector<double>>> linePicks;
    std::vector<LineCall> lineCalls;

    void UpdateLineStyleDropDown() override { ++lineStyleDropDownRefills; }
    bool LoadSymbol(const std::string& path, bool recentre) override {
        loadedSymbols.push_back(path);
        (void)recentre;
        return true;
    }
    bool UndoGroupOpen() override { return undoGroupOpen; }
    void UndoGroupBegin() override { ++undoGroupBegins; }

    void Redraw() override { ++redraws; }

    int lineStyleDropDownRefills = 0;
    int redraws = 0;
    std::vector<std::string> loadedSymbols;
    bool undoGroupOpen = false;
    int undoGroupBegins = 0;

    // Survey entity calls, one text line each ("DeleteFeatureCAD <handle>").
    void MatchFeatGridSelection() override { surveyCalls.push_back("MatchFeatGridSelection"); }
    void DeleteFeatureCAD(const std::string& handle) override { surveyCalls.push_back("DeleteFeatureCAD " + handle); }
    void DeletePointCAD(const std::string& handle) override { surveyCalls.push_back("DeletePointCAD " + handle); }
    void TempHideConstruction() override { surveyCalls.push_back("TempHideConstruction"); }
    void TempRestoreConstruction() override { surveyCalls.push_back("TempRestoreConstruction"); }
    void SelectFeature(const std::string& handle) override { surveyCalls.push_back("SelectFeature " + handle); }
    std::vector<std::string> surveyCalls;

    RecordingCADDocument document;
    double printScale = 500;
    std::vector<double> printScaleCalls;
};

} // namespace vn::test
