#pragma once
// What a print of the drawing is (PrintCAD) and the page preview's logic
// (frmPreview). Model space prints the visible window of the view at 1:n,
// the scale pair 1000 paper millimetres to n drawing units (metres); a paper
// layout prints whole at 1:1 (millimetres). The page preview cuts the
// drawing's extents into printer pages at 1 : 0.5, numbered row by row from
// the top left; each page's window is the paper divided by k = 2.002, a
// little less than the paper, so neighbouring pages overlap by about 0.1 per
// cent.
#include <array>
#include <cstdint>
#include <string>

namespace cad {

struct PrintPlan {
    bool model = true;              // model space; else a paper layout
    bool hasWindow = false;         // model: the visible window
    std::array<double, 4> window{}; // lower-left x, y, upper-right x, y
    double paperUnits = 1.0, drawingUnits = 1.0;
    // The engine's three print options as the program passes them: 0, the
    // layout's own origin (paper), the window centred on the page (model).
    int option1 = 0;
    bool option2 = false, option3 = false;
};

// The print of the active layout: "Model" gives model printing.
PrintPlan PlanPrint(const std::string& activeLayout, double printScale,
                    const std::array<double, 4>& screenExtents);

constexpr double kPageFactor = (1.0 / 0.5) * 1.001;

class frmPreview {
public:
    void Form_Load();
    // The page grid for the drawing's extents on paper of pw by ph millimetres.
    void UpdateViewMultiPages(const std::array<double, 4>& extents, double pwMm, double phMm);
    // The drawing window of the current page (lower-left x, y, upper-right x, y).
    std::array<double, 4> PageWindow() const;
    void cmdNext_Click();
    void cmdPrev_Click();

    bool PreviewLoaded = false;
    std::int16_t MaxPages = 1, CurentPage = 1, Rows = 0, Columns = 0;
    double k = kPageFactor;
    double pWidthInMM = 0.0, pHeightInMM = 0.0;
    std::string Label1;
    bool cmdPrevEnabled = false, cmdNextEnabled = false;
    bool autoResize = true;

private:
    void PageLabel();
    std::array<double, 4> extents_{};
};

} // namespace cad
