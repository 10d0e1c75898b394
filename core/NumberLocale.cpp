#include "NumberLocale.h"

#include <clocale>

namespace vn {

void KeepNumbersInCForm() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace vn
