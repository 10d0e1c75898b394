#include "Triangulation.h"

#include "SharedRoutines.h"

namespace TESSELLib {

// The mesh builder is not part of this build yet: the call fails and says so.
bool Triangulate(const ModelFileSet& /*set*/) {
    ShowMessage("#Triangulation is not available in this version of the surface control");
    return false;
}

} // namespace TESSELLib
