#pragma once
// Parsed element files kept by path between calls. Every lookup first takes the
// file's identity from the file system; the parsed content is used again only
// when the file is still the one that was read and was already settled then, so
// a file replaced, rewritten or deleted between calls is always seen.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ElementFiles.h"
#include "FileIdentity.h"

namespace ROADSLib {

template <class Parsed>
class ElementCache {
public:
    // Turns a file's bytes into its content; nullopt when they are not usable.
    using Parser = std::optional<Parsed> (*)(std::string_view bytes);

    explicit ElementCache(Parser parser) : parser_(parser) {}

    // The content of the file at a path; nullptr when it is missing, unreadable or
    // not usable. Valid until the next call on this cache.
    const Parsed* Get(const std::string& path) {
        FileIdentity now;
        if (!IdentifyPath(path, now)) {
            entries_.erase(path);
            return nullptr;
        }
        auto it = entries_.find(path);
        if (it != entries_.end() && it->second.identity.settled && it->second.identity.SameFile(now))
            return it->second.content ? &*it->second.content : nullptr;
        return Load(path);
    }

    void Forget(const std::string& path) { entries_.erase(path); }

private:
    // Enough for the element files of several roads; beyond it the cache starts afresh.
    static constexpr size_t kMostEntries = 64;

    struct Entry {
        FileIdentity identity;
        std::optional<Parsed> content;
    };

    const Parsed* Load(const std::string& path) {
        auto file = ReadWholeFile(path);
        if (!file) {
            entries_.erase(path);
            return nullptr;
        }
        if (entries_.size() >= kMostEntries) entries_.clear();
        Entry& entry = entries_[path];
        entry.identity = file->identity;
        entry.content = parser_(file->bytes);
        return entry.content ? &*entry.content : nullptr;
    }

    Parser parser_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace ROADSLib
