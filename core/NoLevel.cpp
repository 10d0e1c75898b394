#include "NoLevel.h"

#include "VbNumber.h"

namespace vn {

bool IsSurveyNoLevelText(std::string_view text) {
    return vb::Trim(text).empty() || IsSurveyNoLevel(vb::Val(text));
}

} // namespace vn
