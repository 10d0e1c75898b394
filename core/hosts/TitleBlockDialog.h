#pragma once
// The tool window the title-block command shows while the user places a sheet
// (a drawing frame) in paper space: the title block, the scale, a single sheet
// or an array of sheets with their overlap, and the layout name. The window
// lives with the printing windows; the composition root hands the CAD control
// a way to open one (CADctrl::openTitleBlockDialog).
//
// The command registers `interrupt` (the running pick's interruption), calls
// Start with the plot scale, reads the choices, and drags the sheet with a pick.
// Each change the user makes interrupts that pick with a reason:
//   "RELOADTB"      reload the sheet with the current choices;
//   "SCALE,<n>"     change the sheet's scale to 1:n;
//   "CANCEL"        the window closed: stop.
#include <functional>
#include <string>

namespace cad {

class TitleBlockDialog {
public:
    virtual ~TitleBlockDialog() = default;

    // Called with each reason while the window is open.
    std::function<void(const std::string& reason)> interrupt;

    // Selects "1:<whole part of the scale>" when the list holds it and enables the scale list.
    virtual void Start(double plotScale) = 0;
    // "<title-block folder>/<entry>.VN5"; "" when the folder holds none (place no sheet).
    virtual std::string TitleBlockFile() const = 0;
    // True for an array of sheets ("Single" not ticked, "<n>x<m>", both above 0, not 1x1).
    virtual bool isValidMatrix() const = 0;
    virtual std::string ArrayText() const = 0; // "2x2"
    virtual double Overlap() const = 0;        // percent
    virtual bool Single() const = 0;
    virtual std::string LayoutName() const = 0;
    // Closes the window (it sends "CANCEL").
    virtual void Close() = 0;
};

} // namespace cad
