#include "AppGlobals.h"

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
    App() = AppGlobals{};
    Core() = CoreValues{};
}

} // namespace vn
