#pragma once
// The first bytes of a grid file in the program's own format: the signature,
// then the format version as one unsigned LEB128 number. The grid library
// writes and reads them; the project archive checks them as a grid member
// streams in, so a foreign or newer grid is refused before it is unpacked.
#include <string_view>

namespace vn {

inline constexpr std::string_view kGridFileSignature{"VarnelGrid\r\n\x1a\n", 14};
inline constexpr unsigned kGridFileVersion = 1;

} // namespace vn
