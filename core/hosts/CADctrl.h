#pragma once
// The CAD drawing control as the rest of the program calls it: the union of
// its role ports. A caller that needs one role includes that port alone
// (drawing generation and the tools: CadEntitiesPort.h); the control itself
// implements this class.
#include "CadEntitiesPort.h"
#include "CadFilesPort.h"
#include "CadInputPort.h"
#include "CadPaperSpacePort.h"
#include "CadSelectionPort.h"
#include "CadViewsPort.h"

class CADctrl : public CadEntitiesPort,
                public CadSelectionPort,
                public CadViewsPort,
                public CadFilesPort,
                public CadPaperSpacePort,
                public CadInputPort {
public:
    ~CADctrl() override = default;
};
