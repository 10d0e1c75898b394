#include "PrintLayout.h"

#include "core/VnError.h"

#include <algorithm>
#include <cmath>

namespace cad {

PrintPlan PlanPrint(const std::string& activeLayout, double printScale,
                    const std::array<double, 4>& screenExtents) {
    PrintPlan plan;
    plan.model = activeLayout == "Model";
    plan.hasWindow = plan.model;
    if (plan.model) plan.window = screenExtents;
    plan.paperUnits = plan.model ? 1000.0 : 1.0;
    plan.drawingUnits = plan.model ? printScale : 1.0;
    plan.option2 = !plan.model;
    plan.option3 = plan.model;
    return plan;
}

namespace {

// How many times a step is taken from a length until nothing is left.
std::int16_t Steps(double length, double step) {
    if (!(step > 0.0) || !(length > 0.0)) return 0;
    return static_cast<std::int16_t>(std::min(32767.0, std::ceil(length / step)));
}

} // namespace

void frmPreview::Form_Load() {
    PreviewLoaded = true;
    MaxPages = 1;
    CurentPage = 1;
    Label1 = "Page 1 of 1";
    cmdPrevEnabled = cmdNextEnabled = false;
}

void frmPreview::UpdateViewMultiPages(const std::array<double, 4>& extents, double pwMm, double phMm) {
    vn::Guarded("UpdateViewMultiPages", 325, [&] {
        k = kPageFactor;
        extents_ = extents;
        pWidthInMM = pwMm;
        pHeightInMM = phMm;
        const double w = std::abs(extents[2] - extents[0]), h = std::abs(extents[3] - extents[1]);
        Rows = Steps(h, phMm / k);
        Columns = Steps(w, pwMm / k);
        MaxPages = static_cast<std::int16_t>(std::min(32767, Rows * Columns));
        Label1 = "Page(s) 1 of " + std::to_string(MaxPages);
        cmdPrevEnabled = false;
        CurentPage = 1;
        cmdNextEnabled = MaxPages > 1;
    });
}

std::array<double, 4> frmPreview::PageWindow() const {
    return vn::Guarded("GoToPage", 333, [&] {
        const int page = std::max<int>(1, CurentPage) - 1;
        const int columns = std::max<int>(1, Columns);
        const int r = page / columns, c = page % columns;
        const double pw = pWidthInMM / k, ph = pHeightInMM / k;
        const double ex = extents_[0], ey = extents_[3];
        return std::array<double, 4>{ex + c * pw, ey - (r + 1) * ph, ex + (c + 1) * pw, ey - r * ph};
    });
}

void frmPreview::PageLabel() {
    Label1 = "Page(s) " + std::to_string(CurentPage) + "  of " + std::to_string(MaxPages);
}

void frmPreview::cmdNext_Click() {
    if (CurentPage >= MaxPages) return;
    ++CurentPage;
    cmdPrevEnabled = true;
    cmdNextEnabled = CurentPage < MaxPages;
    PageLabel();
}

void frmPreview::cmdPrev_Click() {
    if (CurentPage <= 1) return;
    --CurentPage;
    cmdNextEnabled = true;
    cmdPrevEnabled = CurentPage > 1;
    PageLabel();
}

} // namespace cad
