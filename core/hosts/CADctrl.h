#pragma once
// The CAD drawing control as the rest of the program calls it: the entities
// and input roles, the frame's progress bar, and the selection, views, files
// and paper-space ports handed out by the control's concerns. A caller that
// needs one role includes that port alone (drawing generation and the tools:
// CadEntitiesPort.h); the control itself implements this class.
#include "CadEntitiesPort.h"
#include "CadFilesPort.h"
#include "CadInputPort.h"
#include "CadPaperSpacePort.h"
#include "CadProgressPort.h"
#include "CadSelectionPort.h"
#include "CadViewsPort.h"

class CADctrl : public CadEntitiesPort, public CadInputPort, public CadProgressPort {
public:
    ~CADctrl() override = default;
    virtual CadSelectionPort& Selection() = 0;
    virtual CadViewsPort& Views() = 0;
    virtual CadFilesPort& Files() = 0;
    virtual CadPaperSpacePort& PaperSpace() = 0;
};
