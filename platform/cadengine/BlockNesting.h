#pragma once
// A block may insert other blocks, but never itself, directly or through others:
// drawing it would never end, and its extents would be visited without end.
// Readers refuse such drawings before they change the user's document.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cadengine {

// Blocks by upper-case name, each with the upper-case names of the blocks it
// inserts. The name of a block that inserts itself, or none.
using BlockInserts = std::map<std::string, std::vector<std::string>>;
std::optional<std::string> SelfInsertingBlock(const BlockInserts& inserts);

} // namespace cadengine
