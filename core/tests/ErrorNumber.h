#pragma once
// The number of the VnError a call raises, 0 when it raises none.
#include "core/VnError.h"

namespace vn::test {

template <class Call> long ErrorNumberOf(Call&& call) {
    try {
        call();
    } catch (const VnError& e) {
        return e.number();
    }
    return 0;
}

} // namespace vn::test
