#include "PrivateProfile.h"

#include "FileContents.h"

#include <iostream>
#include <optional>
#include <unordered_map>

#include <sys/stat.h>

namespace vn::profile {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    const char* blanks = " \t";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    std::size_t close = t.find(']');
    return TrimBlanks(close == std::string_view::npos ? t : t.substr(0, close));
}

struct Section {
    std::string name;
    std::size_t header = 0;
    std::size_t end = 0; // one past its last line
    std::vector<std::string> keyNames;
    std::unordered_map<std::string, std::size_t> keyLines; // upper-case key -> line (first occurrence)
};

class Profile {
public:
    void Parse(std::string_view text) {
        lines_ = files::SplitLines(text);
        Reindex();
    }
    std::string Text() const {
        std::string out;
        for (const std::string& line : lines_) out.append(line).append("\r\n");
        return out;
    }

    const Section* Find(std::string_view section) const {
        auto it = sectionIndex_.find(Upper(section));
        return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
    }

    std::optional<std::string> Value(std::string_view section, std::string_view key) const {
        std::optional<std::size_t> line = KeyLine(section, key);
        if (!line) return std::nullopt;
        std::string_view text = lines_[*line];
        return std::string(Unquote(TrimBlanks(text.substr(text.find('=') + 1))));
    }

    // Sets a value; false when the file already says exactly that (nothing to write).
    bool Set(std::string_view section, std::string_view key, std::string_view value) {
        if (std::optional<std::size_t> line = KeyLine(section, key)) {
            std::string_view old = lines_[*line];
            std::string updated =
                std::string(TrimBlanks(old.substr(0, old.find('=')))) + "=" + std::string(value);
            if (updated == old) return false;
            lines_[*line] = std::move(updated); // same line, same key: the index stands
            return true;
        }
        if (const Section* s = Find(section)) {
            std::size_t at = s->end;
            while (at > s->header + 1 && TrimBlanks(lines_[at - 1]).empty()) --at;
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                          std::string(key) + "=" + std::string(value));
        } else {
            lines_.push_back("[" + std::string(section) + "]");
            lines_.push_back(std::string(key) + "=" + std::string(value));
        }
        Reindex();
        return true;
    }

    bool Remove(std::string_view section, std::string_view key) {
        std::optional<std::size_t> line = KeyLine(section, key);
        if (!line) return false;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
        Reindex();
        return true;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (const Section& s : sections_)
            if (&s == Find(s.name)) names.push_back(s.name);
        return names;
    }

private:
    std::optional<std::size_t> KeyLine(std::string_view section, std::string_view key) const {
        const Section* s = Find(section);
        if (!s) return std::nullopt;
        auto it = s->keyLines.find(Upper(TrimBlanks(key)));
        if (it == s->keyLines.end()) return std::nullopt;
        return it->second;
    }

    void Reindex() {
        sections_.clear();
        sectionIndex_.clear();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string_view line = lines_[i];
            if (std::optional<std::string_view> name = SectionOf(line)) {
                if (!sections_.empty()) sections_.back().end = i;
                sections_.push_back({std::string(*name), i, lines_.size(), {}, {}});
                sectionIndex_.emplace(Upper(*name), sections_.size() - 1);
                continue;
            }
            std::size_t eq = line.find('=');
            if (sections_.empty() || eq == std::string_view::npos) continue;
            std::string_view key = TrimBlanks(line.substr(0, eq));
            if (sections_.back().keyLines.emplace(Upper(key), i).second)
                sections_.back().keyNames.emplace_back(key);
        }
    }

    std::vector<std::string> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_; // upper-case name -> first section
};

struct CachedFile {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0; // a file replaced by a rename is another inode, whatever its size and time
    off_t size = 0;
    struct timespec modified {};
    Profile profile;
    bool held = false; // changed in memory, to be saved when the write batch ends
};

int& OpenBatches() {
    static int batches = 0;
    return batches;
}

std::unordered_map<std::string, CachedFile>& Cache() {
    static std::unordered_map<std::string, CachedFile> cache;
    return cache;
}

bool SameStamp(const CachedFile& c, bool exists, const struct stat& st) {
    if (c.exists != exists) return false;
    if (!exists) return true;
    return c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size &&
           c.modified.tv_sec == st.st_mtim.tv_sec && c.modified.tv_nsec == st.st_mtim.tv_nsec;
}

void Stamp(CachedFile& c, const std::string& file) {
    struct stat st {};
    c.exists = ::stat(file.c_str(), &st) == 0;
    c.device = c.exists ? st.st_dev : 0;
    c.inode = c.exists ? st.st_ino : 0;
    c.size = c.exists ? st.st_size : 0;
    c.modified = c.exists ? st.st_mtim : timespec{};
}

// The parsed file, read again when it changed on disk since it was cached.
Profile& Load(const std::string& file) {
    struct stat st {};
    bool exists = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    auto it = Cache().find(file);
    if (it != Cache().end() && (it->second.held || SameStamp(it->second, exists, st)))
        return it->second.profile;
    CachedFile& c = Cache()[file];
    c.profile.Parse(exists ? files::ReadWholeFile(file).value_or("") : "");
    Stamp(c, file);
    return c.profile;
}

bool WriteNow(const std::string& file, CachedFile& cached) {
    cached.held = false;
    if (!files::ReplaceFileContents(file, cached.profile.Text(), nullptr, false)) {
        Cache().erase(file);
        return false;
    }
    Stamp(cached, file);
    return true;
}

// A held file that cannot be written when its batch ends: its writes had been
// answered as done, so the failure is said, and the values stay cached for
// this session instead of falling back to the file's older ones.
void WriteHeld(const std::string& file, CachedFile& cached) {
    cached.held = false;
    if (files::ReplaceFileContents(file, cached.profile.Text(), nullptr, false)) {
        Stamp(cached, file);
        return;
    }
    std::cerr << "Settings could not be saved to " << file << ": they hold for this session only\n";
}

// Settings are written key by key, many in a row: no disk flush for each. Inside a
// write batch the file is saved once, when the batch ends; a file that does not
// exist yet is created at once, so that it is there for whoever looks for it.
bool Save(const std::string& file) {
    CachedFile& cached = Cache()[file];
    if (OpenBatches() > 0 && cached.exists) {
        cached.held = true;
        return true;
    }
    return WriteNow(file, cached);
}

void SaveHeldFiles() {
    std::vector<std::string> held;
    for (const auto& [file, cached] : Cache()) {
        if (cached.held) held.push_back(file);
    }
    for (const std::string& file : held) WriteHeld(file, Cache()[file]);
}

// A line break inside a name or value would end its line and let the rest of
// the text be read as further keys or sections.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string GetString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view fallback) {
    if (file.empty()) return std::string(fallback);
    std::optional<std::string> value = Load(file).Value(section, key);
    return value ? *value : std::string(fallback);
}

bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (file.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    Profile& profile = Load(file);
    return !profile.Set(section, key, value) || Save(file);
}

bool DeleteKey(const std::string& file, std::string_view section, std::string_view key) {
    if (file.empty()) return false;
    Profile& profile = Load(file);
    return profile.Remove(section, key) && Save(file);
}

std::vector<std::string> SectionNames(const std::string& file) {
    if (file.empty()) return {};
    return Load(file).SectionNames();
}

std::vector<std::string> KeyNames(const std::string& file, std::string_view section) {
    if (file.empty()) return {};
    const Section* s = Load(file).Find(section);
    return s ? s->keyNames : std::vector<std::string>{};
}

void ForgetCachedFiles() {
    SaveHeldFiles();
    Cache().clear();
}

WriteBatch::WriteBatch() {
    ++OpenBatches();
}

WriteBatch::~WriteBatch() {
    if (--OpenBatches() == 0) SaveHeldFiles();
}

} // namespace vn::profile
