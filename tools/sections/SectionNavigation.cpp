// Moving from chainage to chainage: the sections view's scroll bar, a row of
// the chainage list picked, the fly-through.
#include "SectionNavigation.h"

#include "SectionErrors.h"
#include "core/VnError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace vn::sections {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SectionNavigation::SectionNavigation(const grid::Grid& chainages, SectionSettings& settings, bool& ready,
                                     const SectionServices& services, std::function<void()> showSection)
    : chainages_(chainages), settings_(settings), ready_(ready), services_(services),
      showSection_(std::move(showSection)) {}

void SectionNavigation::SetFlyCaption(const char* caption) const {
    if (services_.flyCaption) services_.flyCaption(caption);
}

double SectionNavigation::RowChainage(int row) const {
    return chainages_.RowData(row).AsNumber();
}

void SectionNavigation::SetScrollValue(int value) {
    const int clamped = std::clamp(value, scroll.min, scroll.max);
    if (clamped == scroll.value) return;
    scroll.value = clamped;
    ChainageScrollChange();
}

void SectionNavigation::ChainageScrollChange() {
    if (!ready_ || chainages_.Rows() < 2) return;
    GuardedEvent("ChainageScrollChange", [&] {
        ready_ = false;
        const double v = scroll.value;
        const int last = chainages_.Rows() - 1;
        int& r = chainageRow;
        r = std::clamp(r, 1, last);
        double& shown = settings_.dChainage;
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
        ready_ = true;
        showSection_();
    });
}

void SectionNavigation::grdXSChainage_RowColChange(int row) {
    if (row < 1 || row >= chainages_.Rows()) return;
    chainageRow = row;
    const double ch = RowChainage(row);
    if (!ready_ || ch == settings_.dChainage) return;
    settings_.dChainage = ch;
    SetScrollValue(Nearest(ch));
}

bool SectionNavigation::GotoChainage(double chainage) {
    const double ch = chainage - settings_.dFalseCh;
    for (int r = 1; r < chainages_.Rows(); ++r) {
        if (std::abs(RowChainage(r) - ch) < 0.0005) {
            grdXSChainage_RowColChange(r);
            return true;
        }
    }
    return false;
}

void SectionNavigation::btnFly_Click() {
    GuardedEvent("btnFly_Click", [&] {
        if (bFlying) {
            bFlying = false;
            SetFlyCaption("Fly");
            return;
        }
        bFlying = true;
        SetFlyCaption("Stop");
        FlyThrough();
    });
}

void SectionNavigation::FlyThrough() {
    Guarded("FlyThrough", kErrFlyThrough, [&] {
        auto now = services_.clockSeconds ? services_.clockSeconds : SteadySeconds;
        // From the end of the range (a fly-through ended there, and the
        // surface changed since) it starts again from the first section.
        int p = scroll.value + 1 >= scroll.max ? scroll.min : scroll.value;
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
            SetFlyCaption("Fly");
            throw;
        }
        bFlying = false;
        SetFlyCaption("Fly");
    });
}

} // namespace vn::sections
