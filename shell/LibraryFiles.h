#pragma once
// Where the program finds the libraries it loads by name ("Tessel", "Mensor",
// "Netadj", "QPLFileIn", "prjVN5FileImporter"):
// beside the program first, then where the build put them, else the bare file
// name "lib<name>.so" for the system's loader to search (vn::LibraryFile, the
// search every loader of a library shares).
#include <string>

namespace vn::shell {

std::string LibraryFile(const std::string& name);

} // namespace vn::shell
