/*
 * Holds the two state records as function-local statics, built on first call, and hands out pCAD
 * under its narrower roles.
 */
#include "AppGlobals.h"

#include "core/hosts/CADctrl.h"

namespace vn {

AppGlobals& App() {
    static AppGlobals app;
    return app;
}

CoreValues& Core() {
    static CoreValues values;
    return values;
}

void ResetAppState() {
    // Assigning in place keeps references from App() valid; the controls its pointers named are
    // not deleted.
    App() = AppGlobals{};
    Core() = CoreValues{};
}

CadEntitiesPort* AppGlobals::CadEntities() const {
    return pCAD;
}

CadInputPort* AppGlobals::CadInput() const {
    return pCAD;
}

CadSelectionPort* AppGlobals::CadSelection() const {
    return pCAD ? &pCAD->Selection() : nullptr;
}

} // namespace vn
