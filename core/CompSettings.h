#pragma once
// The computation settings, held by AppGlobals for the survey computations,
// which define and fill its fields.

namespace vn {

struct CompSettings {
    bool operator==(const CompSettings&) const = default;
};

} // namespace vn
