#pragma once
// Moving from chainage to chainage: the sections view's scroll bar, a row of
// the chainage list picked, and the fly-through. It reads the chainage list,
// moves the chainage on show in the settings and asks for the section at it to
// be shown; it holds the scroll bar, the current row and the flying flag.
#include "SectionServices.h"
#include "SectionSettings.h"
#include "platform/grid/Grid.h"

#include <functional>

namespace vn::sections {

// The whole number nearest to x, halves to even (the scroll bar's values); an
// error when it does not fit.
int Nearest(double x);

class SectionNavigation {
public:
    // chainages: the chainage list (row data: chainage without false chainage);
    // ready: the sections' ready flag (nothing moves while it is false);
    // showSection: brings the view up to date with settings.dChainage.
    SectionNavigation(const grid::Grid& chainages, SectionSettings& settings, bool& ready,
                      const SectionServices& services, std::function<void()> showSection);
    SectionNavigation(const SectionNavigation&) = delete;
    SectionNavigation& operator=(const SectionNavigation&) = delete;

    // The scroll bar takes a value (clamped to its range); a change moves the
    // section on show (ChainageScrollChange).
    void SetScrollValue(int value);
    // The scroll bar changed: the section at the value is shown, snapping onto
    // a listed chainage when the value reaches or passes it (one listed step
    // at a time); the current row follows.
    void ChainageScrollChange();
    // A row of the chainage list picked: its chainage is shown through the scroll bar.
    void grdXSChainage_RowColChange(int row);
    // The listed chainage of a row picked (the false chainage taken off); false
    // when no row lists it.
    bool GotoChainage(double chainage);
    // Starts or stops the fly-through.
    void btnFly_Click();
    // Shows the sections from the scroll value (the first, when it is at the
    // end) to the end, one whole chainage a step (ten when a step took over a
    // second), until bFlying is cleared.
    void FlyThrough();
    // The chainage of a row of the list (row data, without false chainage).
    double RowChainage(int row) const;

    SectionScrollBar scroll;
    int chainageRow = 1; // the current row of the chainage list
    bool bFlying = false;

private:
    void SetFlyCaption(const char* caption) const;

    const grid::Grid& chainages_;
    SectionSettings& settings_;
    bool& ready_;
    const SectionServices& services_;
    std::function<void()> showSection_;
};

} // namespace vn::sections
