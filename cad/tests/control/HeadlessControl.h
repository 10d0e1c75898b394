#pragma once
// The CAD control with no screen at all: what needs a view (picks, zooms,
// redraws, menus) does nothing and answers "nothing picked", so tests drive
// the control's logic with no Qt linked. Regens are counted.
#include "CADcontrol.h"
#include "OffscreenScreen.h"

#include <stdexcept>

namespace cad::test {

class HeadlessControl final : public CADcontrol {
public:
    HeadlessControl() { SetScreen(screen); }
    OffscreenScreen screen{Drawing()};
    int regens = 0;
    double pixelSize = 0.01;
    CADUtility* utility = nullptr; // the point inputs a test answers, if any

    double PixelSize() const override { return pixelSize; }
    ContourLabels& Contours() override { throw std::logic_error("no contour labels without a screen"); }
    ConstructionDisplay& Construction() override {
        throw std::logic_error("no construction display without a screen");
    }
    void Regen() override { ++regens; }
    // The survey-point menu takes menuChoice (1-based) and keeps what it offered.
    std::size_t menuChoice = 1;
    std::vector<std::string> menuOffered;
    std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) override {
        menuOffered = texts;
        return menuChoice;
    }
    void EndInteractiveInput() override {}

    // ---- what the widget still implements: nothing happens ----
    bool getLine(std::vector<double>&, std::vector<double>&, const std::string&, long, bool) override {
        return {};
    }
    CADUtility* GetVDUtility() override { return utility; }
    std::int32_t VdColorIndexToRGB(std::int16_t) override { return {}; }
    std::string Version() override { return {}; }
    void Redraw() override {}
    void Refresh() override {}
    std::int32_t SETREDRAW(bool) override { return {}; }
    void ProgressBarMax(double) override {}
    void ProgressBarPercent(double) override {}
    void EnableProgressBar(bool) override {}
    void ZoomCentre(double, double, double) override {}
    void ZoomPrevious() override {}
    void ZoomWindow(double, double, double, double) override {}
    void GETEXTENTS(double&, double&, double&, double&) override {}
    void GetExtentsZ(double&, double&) override {}
    std::string GetExtentsString() override { return {}; }
    void GetScreenExtents(double&, double&, double&, double&) override {}
    void SetScreenExtents(double, double, double, double) override {}
    void ZoomFactor(double) override {}
    void Pan(std::int16_t) override {}
    void LookAt(const std::vector<double>&, const std::vector<double>&) override {}
    void Go3D(std::int16_t) override {}
    void GoView(std::int16_t) override {}
    void Undo(std::int32_t) override {}
    void Redo(std::int32_t) override {}
    PlotGridResult PlotGrid() override { return {}; }
    void ToggleScreenGrid() override {}

    // ---- the widget's input, windows and rendering, answered here ----
    // The input box takes the typed answers in order (empty: cancelled); the
    // command line keeps its last text.
    std::vector<std::string> typedAnswers;
    std::string commandLine;
    std::string InputText(const std::string&) override {
        if (typedAnswers.empty()) return {};
        std::string answer = typedAnswers.front();
        typedAnswers.erase(typedAnswers.begin());
        return answer;
    }
    void CommandLine(const std::string& text) override { commandLine = text; }
    // No screen to show a rubber-band shape on: a sheet cannot be placed.
    DynamicShape shape;
    bool SetupDynamic(std::int16_t, const std::string&) override { return false; }
    DynamicShape& Shape() override { return shape; }
    // No screen to render a picture of: the JPG's file name is kept.
    std::string jpgAsked;
    void SaveJpg(const std::string& file) override { jpgAsked = file; }

    // ---- on the widget until its concern moves ----
    int reinits = 0;
    void AfterOpenReInit() override { ++reinits; }
    void SetInvisibleLines(int) override {}
};

} // namespace cad::test
