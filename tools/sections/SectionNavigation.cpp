// Moving from chainage to chainage: the sections view's scroll bar, a row of
// the chainage list picked, the fly-through; and closing the sections.
#include "frmSections.h"

#include "QivFormat.h"
#include "SectionErrors.h"
#include "VnError.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vn::sections {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

double frmSections::RowChainage(int row) const {
    return grdXSChainage.RowData(row).AsNumber();
}

void frmSections::SetScrollValue(int value) {
    const int clamped = std::clamp(value, scroll.min, scroll.max);
    if (clamped == scroll.value) return;
    scroll.value = clamped;
    ChainageScrollChange();
}

void frmSections::ChainageScrollChange() {
    if (!bReady || grdXSChainage.Rows() < 2) return;
    GuardedEvent("ChainageScrollChange", [&] {
        bReady = false;
        const double v = scroll.value;
        const int last = grdXSChainage.Rows() - 1;
        int& r = chainageRow;
        r = std::clamp(r, 1, last);
        double& shown = settings.dChainage;
        if (RowChainage(r) < v) {
            if (r == last) {
                shown = RowChainage(r);
            } else if (v >= RowChainage(r + 1)) {
                ++r;
                shown = RowChainage(r);
            } else {
                shown = v;
            }
        } else if (v == RowChainage(r)) {
            shown = v;
        } else if (r == 1) {
            shown = RowChainage(1);
        } else if (shown > RowChainage(r)) {
            shown = RowChainage(r);
        } else {
            --r;
            shown = v < RowChainage(r) ? RowChainage(r) : v;
        }
        scroll.value = std::clamp(Nearest(shown), scroll.min, scroll.max);
        bReady = true;
        redoSection();
    });
}

void frmSections::grdXSChainage_RowColChange(int row) {
    if (row < 1 || row >= grdXSChainage.Rows()) return;
    chainageRow = row;
    const double ch = RowChainage(row);
    if (!bReady || ch == settings.dChainage) return;
    settings.dChainage = ch;
    SetScrollValue(Nearest(ch));
}

bool frmSections::GotoChainage(double chainage) {
    const double ch = chainage - settings.dFalseCh;
    for (int r = 1; r < grdXSChainage.Rows(); ++r) {
        if (std::abs(RowChainage(r) - ch) < 0.0005) {
            grdXSChainage_RowColChange(r);
            return true;
        }
    }
    return false;
}

void frmSections::btnFly_Click() {
    GuardedEvent("btnFly_Click", [&] {
        if (bFlying) {
            bFlying = false;
            if (services_.flyCaption) services_.flyCaption("Fly");
            return;
        }
        bFlying = true;
        if (services_.flyCaption) services_.flyCaption("Stop");
        FlyThrough();
    });
}

void frmSections::FlyThrough() {
    Guarded("FlyThrough", kErrFlyThrough, [&] {
        auto now = services_.clockSeconds ? services_.clockSeconds : SteadySeconds;
        int p = scroll.value;
        try {
            do {
                const double started = now();
                SetScrollValue(p);
                if (services_.doEvents) services_.doEvents();
                p += now() - started > 1.0 ? 10 : 1;
                if (services_.waitSeconds) services_.waitSeconds(0.5);
            } while (p < scroll.max && bFlying);
        } catch (...) {
            bFlying = false;
            if (services_.flyCaption) services_.flyCaption("Fly");
            throw;
        }
        bFlying = false;
        if (services_.flyCaption) services_.flyCaption("Fly");
    });
}

void frmSections::btnOK_Click() {
    GuardedEvent("btnOK_Click", [&] {
        bFlying = false;
        CleanUp();
        if (services_.hideSectionsPane) services_.hideSectionsPane();
        if (services_.redrawProject) services_.redrawProject();
    });
}

void frmSections::btnClose_Click() {
    if (services_.hideSettingsWindow) services_.hideSettingsWindow();
}

void frmSections::chkShowChainages_Click() {
    GuardedEvent("chkShowChainages_Click", [&] {
        settings.iSectionMode = controls.chkShowChainages ? 1 : 0;
        redoSection();
    });
}

} // namespace vn::sections
