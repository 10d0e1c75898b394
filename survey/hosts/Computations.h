#pragma once
// The survey computations as the survey data model calls them. The computations
// subsystem implements this class (its window frmComputations).
class Computations {
public:
    virtual ~Computations() = default;
    // Runs the control computation over the raw grid: with interact set the window
    // is shown until the user accepts or leaves it; otherwise it reduces, adjusts
    // as the import settings say and accepts. Always true; it reports its own errors.
    virtual bool StartComputations(bool& interact) = 0;
};
