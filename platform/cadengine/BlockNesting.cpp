#include "BlockNesting.h"

#include <utility>

namespace cadengine {

std::optional<std::string> SelfInsertingBlock(const BlockInserts& inserts) {
    enum class Mark { Unseen, Open, Done };
    std::map<std::string, Mark> marks;
    // Depth-first, without recursion, so a chain of any length costs no stack.
    for (const auto& [start, unused] : inserts) {
        if (marks[start] != Mark::Unseen) continue;
        std::vector<std::pair<const std::string*, size_t>> path{{&start, 0}};
        marks[start] = Mark::Open;
        while (!path.empty()) {
            auto& [name, next] = path.back();
            const auto found = inserts.find(*name);
            if (found == inserts.end() || next == found->second.size()) {
                marks[*name] = Mark::Done;
                path.pop_back();
                continue;
            }
            const std::string& child = found->second[next++];
            Mark& mark = marks[child];
            if (mark == Mark::Open) return child;
            if (mark == Mark::Unseen && inserts.count(child)) {
                mark = Mark::Open;
                path.push_back({&child, 0});
            }
        }
    }
    return std::nullopt;
}

} // namespace cadengine
