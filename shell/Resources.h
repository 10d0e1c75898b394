#pragma once
// The read-only resources that ship with the program (toolbar layout, start-up
// scripts): the "resources" folder beside the executable, else the one of the
// source tree the program was built from.
#include <string>

namespace vn::shell {

std::string ResourcesFolder();

} // namespace vn::shell
