#pragma once
// The CAD control with no screen at all: what needs a view (picks, zooms,
// redraws, menus) does nothing and answers "nothing picked", so tests drive
// the control's logic with no Qt linked. The screen counts its draws.
#include "CADcontrol.h"
#include "OffscreenScreen.h"

#include <stdexcept>

namespace cad::test {

class HeadlessControl final : public CADcontrol {
public:
    HeadlessControl() { SetScreen(screen); }
    OffscreenScreen screen{Drawing()};
    double pixelSize = 0.01;

    double PixelSize() const override { return pixelSize; }
    cadengine::SelectionSet& Click() override { return Drawing().AddSelectionSet("Click"); }
    ContourLabels& Contours() override { throw std::logic_error("no contour labels without a screen"); }
    ConstructionDisplay& Construction() override {
        throw std::logic_error("no construction display without a screen");
    }

    // ---- what the widget still implements: nothing happens ----
    bool getLine(std::vector<double>&, std::vector<double>&, const std::string&, long, bool) override {
        return {};
    }
    CADUtility* GetVDUtility() override { return {}; }
    std::int32_t VdColorIndexToRGB(std::int16_t) override { return {}; }
    std::string Version() override { return {}; }
    void ProgressBarMax(double) override {}
    void ProgressBarPercent(double) override {}
    void EnableProgressBar(bool) override {}
    std::int32_t doSelect(const std::string&, const std::string&) override { return {}; }
    std::int32_t cadSelect(const std::vector<double>&, const std::string&) override { return {}; }
    void AddToSelection(std::int16_t, const std::string&) override {}
    void AcadSelect() override {}
    bool SelectTwoStrings(const std::string&, const std::string&) override { return {}; }
    void MatchVDGridSelection() override {}
    std::string GetSelectionInfo(const std::string&) override { return {}; }
    bool GetSelectionInsertionPoint(std::vector<double>&) override { return {}; }
    void doSelectionFunction(std::int32_t, const std::string&) override {}
    void ChangeProperty(const std::string&, const std::string&, const std::string&, bool) override {}
    void MoveSelection(double, double) override {}
    void Copy(bool) override {}
    void Paste(const std::string&, bool) override {}
    void ToBack(bool) override {}
    void Feedback(const std::string&) override {}
    bool InPaperSpace() const override { return {}; }
    bool goPaper(bool&, std::string&) override { return {}; }
    bool AddTitleBlock() override { return {}; }

protected:
    // ---- the screen's own hooks: no input waits, no pass is drawn ----
    void EndInteractiveInput() override {}
    void DrawScreenGridAfterEachPass() override {}
    void ReInitialised() override {}

public:
    // ---- on the widget until its concern moves ----
    const std::string& LastLayoutName() const override {
        static const std::string none;
        return none;
    }
};

} // namespace cad::test
