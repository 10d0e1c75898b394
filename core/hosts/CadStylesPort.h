#pragma once
// The CAD control's line styles as the drawing generation and the library use them.
#include <string>

class CadStylesPort {
public:
    virtual ~CadStylesPort() = default;
    // Refills the style toolbar's line-style box from the feature library's
    // line-style table and the line-style drawings.
    virtual void UpdateLineStyleDropDown() = 0;
    // A plain line style of the library's table, else the pattern line style of
    // that name laid with the width formula, on the polyline of the handle
    // (nothing for any other handle). The first argument is not used.
    virtual void ApplyLStyle(const std::string& grid, const std::string& name, const std::string& width,
                             const std::string& handle) = 0;
};
