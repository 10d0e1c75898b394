#include "ImporterNumber.h"

#include "core/VbNumber.h"

namespace importer {

double ImporterVal(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos && text[first] == '&') return 0;
    return vb::Val(text);
}

} // namespace importer
