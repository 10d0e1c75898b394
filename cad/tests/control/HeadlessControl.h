#pragma once
// The CAD control with no screen at all: what needs a view (picks, zooms,
// redraws, menus) does nothing and answers "nothing picked", so tests drive
// the control's logic with no Qt linked. The screen counts its draws.
#include "OffscreenScreen.h"
#include "cad/CADcontrol.h"

namespace cad::test {

class HeadlessControl final : public CADcontrol, public ControlScreenHooks, public ControlFrame {
public:
    // The screen's size in pixels (800 x 600 unless given).
    explicit HeadlessControl(int width = 800, int height = 600)
        : CADcontrol(ControlPorts{screen, *this, *this}), screen(Drawing(), width, height) {}
    OffscreenScreen screen;
    CADUtility* utility = nullptr; // the point inputs a test answers, if any

    // The survey-point menu takes menuChoice (1-based) and keeps what it offered.
    std::size_t menuChoice = 1;
    std::vector<std::string> menuOffered;
    std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) override {
        menuOffered = texts;
        return menuChoice;
    }

    // ---- the frame: the test's point inputs; no progress bar ----
    CADUtility* Utility() override { return utility; }
    void ShowProgress(double) override {}
    void ProgressBarVisible(bool) override {}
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
    // No screen shown: the control fills the layout's texts itself.
    bool UserVariablesWindow() override { return false; }
    // The drawings set up anew (after each new or opened drawing), the
    // interactive inputs ended and the screen grid's hookings.
    int reinits = 0, inputsEnded = 0, gridHooks = 0;

protected:
    // ---- the screen's own hooks: no input waits, no pass is drawn ----
    void EndInteractiveInput() override { ++inputsEnded; }
    void DrawScreenGridAfterEachPass() override { ++gridHooks; }
    void CaptureRunning(bool) override {}
    void ReInitialised() override { ++reinits; }
};

} // namespace cad::test
