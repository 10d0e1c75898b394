/*
 * Gives out one shared state, built on the first call.
 */
#include "ModelState.h"

namespace TESSELLib {

ModelState& Model() {
    static ModelState state;
    return state;
}

} // namespace TESSELLib
