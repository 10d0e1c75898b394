#pragma once
// File-name patterns as the file dialogs and folder listings take them: "*" any
// run of characters, "?" one character, letters compared without regard to case.
// "*.*" matches every name, with or without a dot.
#include <string_view>

namespace vn {

bool MatchesWildcard(std::string_view name, std::string_view pattern);

} // namespace vn
