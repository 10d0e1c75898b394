#pragma once
// The read-only resources that ship with the program (toolbar layout, start-up
// scripts, the symbols the program itself places): the "resources" folder
// beside the executable, else the one of the source tree the program was built
// from.
#include <string>

namespace vn::shell {

std::string ResourcesFolder();

// A symbol folder with nothing in it (a fresh data root's) gets the symbol
// drawings (".VDF") the program ships, so that the symbol page has them to
// offer; a folder that holds anything is left as it is. False, with the reason,
// when a drawing could not be copied.
bool ProvideShippedSymbols(const std::string& symbolsFolder, std::string& error);

} // namespace vn::shell
