#pragma once
// Parsed element files kept by path between calls. A file read is kept open, and
// every lookup first takes its identity again from the open file: the parsed
// content is used again only while the file still has its name, is unchanged, and
// was already settled when it was read (FileIdentity.h). Otherwise, and for a
// path not yet read, the file is opened by its path afresh, so a file replaced,
// rewritten or deleted between calls is always seen.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ElementFiles.h"
#include "platform/fileidentity/FileIdentity.h"

namespace ROADSLib {

using vn::files::FileIdentity;
using vn::files::IdentifyOpenFile;

template <class Parsed> class ElementCache {
public:
    // Turns a file's bytes into its content; nullopt when they are not usable.
    using Parser = std::optional<Parsed> (*)(std::string_view bytes);

    explicit ElementCache(Parser parser) : parser_(parser) {}

    // The content of the file at a path; nullptr when it is missing, unreadable or
    // not usable. Valid until the next call on this cache.
    const Parsed* Get(const std::string& path) {
        auto it = entries_.find(path);
        if (it != entries_.end() && Unchanged(it->second))
            return it->second.content ? &*it->second.content : nullptr;
        return Load(path);
    }

    void Forget(const std::string& path) { entries_.erase(path); }

private:
    // Enough for the element files of several roads; beyond it the cache starts afresh.
    static constexpr size_t kMostEntries = 64;

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct Entry {
        std::unique_ptr<std::FILE, FileCloser> file;
        FileIdentity identity;
        bool settled = false; // the identity was settled when the file was read
        std::optional<Parsed> content;
    };

    static bool Unchanged(const Entry& entry) {
        FileIdentity now;
        return entry.settled && IdentifyOpenFile(entry.file.get(), now) && now.links > 0 &&
               now.SameFile(entry.identity);
    }

    const Parsed* Load(const std::string& path) {
        entries_.erase(path);
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        FileIdentity identity;
        std::string bytes;
        if (!file || !IdentifyOpenFile(file.get(), identity) || !ReadRest(file.get(), bytes)) return nullptr;
        if (entries_.size() >= kMostEntries) entries_.clear();
        Entry& entry = entries_[path];
        entry.file = std::move(file);
        entry.identity = identity;
        entry.settled = identity.settled;
        entry.content = parser_(bytes);
        return entry.content ? &*entry.content : nullptr;
    }

    Parser parser_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace ROADSLib
