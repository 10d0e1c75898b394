#pragma once
// The CAD control's paper space: the printing scale and the title block.
#include <functional>
#include <memory>

#include "TitleBlockDialog.h"

class CadPaperSpacePort {
public:
    virtual ~CadPaperSpacePort() = default;
    // With a scale other than -1 sets the printing scale denominator (1:scale);
    // returns the current denominator either way.
    virtual double SetPrintingScale(double scale) = 0;
    // Opens the title-block dialog for the title-block command (set by the host).
    std::function<std::unique_ptr<cad::TitleBlockDialog>()> openTitleBlockDialog;
};
