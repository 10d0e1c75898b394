#pragma once
// Printing the drawing (PrintCAD): the visible window of model space at the
// printing scale, or the active paper layout at 1:1, with the entities on the
// invisible line type left out while it prints. A printer that cannot print
// (none installed, or run headless) is replaced by a PDF file named after the
// layout in the project's folder (the data root when no project is open), so
// a print is never lost silently.
#include "cad/PrintLayout.h"

#include <string>

class QPrinter;
class QPagedPaintDevice;

namespace cad {

class CADctrlWidget;

// The print job of the plan, for the engine's printer.
struct PrintOutcome {
    bool printed = false;
    std::string pdfPath; // set when the print went to a PDF file
    std::string error;
    bool declined = false; // the user kept the PDF already there
};

// Prints onto the device (a printer or a PDF writer).
bool PrintCAD(CADctrlWidget& cad, QPagedPaintDevice& device);
// Prints on the printer when it can print, else to "<layout>.pdf" beside the
// project, asking before it replaces one.
PrintOutcome PrintCAD(CADctrlWidget& cad, QPrinter& printer);
std::string PrintPdfPath(const std::string& layoutName);

} // namespace cad
