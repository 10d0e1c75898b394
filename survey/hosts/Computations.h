#pragma once
// The survey computations as the survey data model calls them. The computations
// subsystem implements this class (its window frmComputations).
class Computations {
public:
    virtual ~Computations() = default;
    // Runs the control computation over the raw grid: with interact set the window
    // is shown until the user accepts or leaves it; otherwise it reduces, adjusts
    // as the import settings say and accepts. True when the results were
    // accepted into the raw grid, and after an error (it reports its own
    // errors); false when the user cancelled, nothing written.
    virtual bool StartComputations(bool& interact) = 0;
};
