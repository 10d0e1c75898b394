#pragma once
// The CAD drawing control as the rest of the program calls it. The control
// itself implements this class; each caller's needs are declared here, once.
#include <string>

// The engine's active drawing document.
class CADDocument {
public:
    virtual ~CADDocument() = default;
    // The folders where the engine looks for its support files.
    virtual void SetSupportPath(const std::string& folders) = 0;
};

class CADctrl {
public:
    virtual ~CADctrl() = default;
    // The active drawing document.
    virtual CADDocument* GetVD() = 0;
    // With a scale other than -1 sets the printing scale denominator (1:scale);
    // returns the current denominator either way.
    virtual double SetPrintingScale(double scale) = 0;
};
