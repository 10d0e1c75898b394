/*
 * Keeps a tree of keys and typed values in one text file. Each operation in the Registry namespace
 * builds a Store, which parses the whole file into a map by lower-case path, and drops it when the
 * operation ends. Reads answer straight from the Store; changes run through Changing, which saves
 * after success and turns an exception into kRegAccessDenied. Paths go through FullPath first,
 * because the Store's tests for roots, parents and children count on exactly one backslash between
 * components.
 */
#include "Registry.h"

#include "platform/profile/FileContents.h"

#include "core/AppFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace vn {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values that a
// plain char can hold. The length stays the same, which Children relies on.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A root value outside the enum falls to the default and so addresses HKEY_CURRENT_USER.
const char* RootName(RegistryRoot root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
        return "HKEY_USERS";
    default:
        return "HKEY_CURRENT_USER";
    }
}

// "root\path" without empty components, so "Software\\brantmoor\" and "Software\brantmoor" are one key.
std::string FullPath(RegistryRoot root, const std::string& keyPath) {
    // An empty keyPath gives the bare root name, and the result never ends in a backslash; IsRoot
    // and ParentOf depend on both.
    std::string full = RootName(root);
    std::stringstream parts(keyPath);
    for (std::string part; std::getline(parts, part, '\\');)
        if (!part.empty()) full += "\\" + part;
    return full;
}

// For a bare root rfind gives npos, so the root comes back as its own parent.
std::string ParentOf(const std::string& full) {
    return full.substr(0, full.rfind('\\'));
}

// The spelling is the full path as first created, not just the last component; the map that holds
// the Key has the lower-case form.
struct Key {
    std::string spelling;
    std::vector<std::pair<std::string, RegistryValue>> values; // in the order they were first set
};

// ---- the file: "[full key path]" lines, then "name=sz:text" or "name=dword:number" ----

std::string Escape(const std::string& text, bool isName) {
    // Line breaks are escaped so that a value stays on one line. "=" is escaped in names only,
    // where it would end the name too early: "odd=name" is written as odd\ename, while a text
    // keeps its "=".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '=' && isName)
            out += "\\e";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Any other escaped character stands for itself, which is how a doubled backslash becomes
        // a single one.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'e' ? '=' : next;
    }
    return out;
}

// Snapshot of the file for one operation. Load fills the keys, and loaded_ keeps their text for
// Save to compare with. Find returns a pointer into the map, which stays valid while other keys
// are added but not after Erase of that key.
class Store {
public:
    Store() {
        Load();
        // Taken from the parsed keys, not from the raw file, so a file that differs only in
        // layout, such as CR LF line ends, does not count as changed.
        loaded_ = Text();
    }

    Key* Find(const std::string& full) {
        auto it = keys_.find(Lower(full));
        return it == keys_.end() ? nullptr : &it->second;
    }
    // Roots exist without an entry in the map, so Find gives null for them and they hold no
    // values.
    bool IsRoot(const std::string& full) const { return full.find('\\') == std::string::npos; }
    bool Exists(const std::string& full) { return IsRoot(full) || Find(full); }

    void Create(const std::string& full) {
        if (Exists(full)) return;
        // The recursion ends at the root, which Exists accepts. Parents that are already there
        // keep their spelling and values.
        Create(ParentOf(full));
        keys_[Lower(full)] = Key{full, {}};
    }
    void Erase(const std::string& full) { keys_.erase(Lower(full)); }

    std::vector<std::string> Children(const std::string& full) const {
        // The closing backslash keeps a sibling such as "Software2" from matching "Software". A
        // further backslash after the prefix marks a deeper level: below P, "P\Alpha" is listed
        // and "P\Alpha\Deep" is not.
        const std::string prefix = Lower(full) + "\\";
        std::vector<std::string> names;
        for (const auto& [lower, key] : keys_)
            if (lower.compare(0, prefix.size(), prefix) == 0 &&
                lower.find('\\', prefix.size()) == std::string::npos)
                names.push_back(key.spelling.substr(prefix.size()));
        return names;
    }

    // Puts the file back when a change left it different; no disk flush per value
    // (settings are written one by one, many at start-up).
    void Save() const {
        // Equal text means no write at all, so setting a value to what it already is leaves the
        // file untouched.
        const std::string text = Text();
        if (text == loaded_) return;
        const fs::path file = RegistryFile();
        fs::create_directories(file.parent_path());
        std::string reason;
        if (!vn::files::ReplaceFileContents(file.string(), text, &reason, false))
            throw std::runtime_error(reason);
    }

private:
    void Load() {
        // A file that cannot be opened yields no lines, and the Store starts empty.
        std::ifstream in(RegistryFile(), std::ios::binary);
        Key* current = nullptr;
        for (std::string line; std::getline(in, line);) {
            // Only a CR from the line end can be here, since Escape writes a CR inside a value as
            // \r.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                const std::string full = line.substr(1, line.size() - 2);
                Create(full);
                // Null for a bare root, so value lines below such a heading are passed over.
                current = Find(full);
            } else if (current) {
                ReadValueLine(line, *current);
            }
        }
    }

    static void ReadValueLine(const std::string& line, Key& key) {
        // Steps over each escape pair as a unit. A backslash at the end of the line can push eq
        // beyond the size, hence the test with >= below.
        std::size_t eq = 0;
        while (eq < line.size() && line[eq] != '=') eq += line[eq] == '\\' ? 2 : 1;
        if (eq >= line.size()) return;
        const std::string name = Unescape(line.substr(0, eq));
        const std::string rest = line.substr(eq + 1);
        if (rest.rfind("sz:", 0) == 0)
            key.values.emplace_back(name, Unescape(rest.substr(3)));
        else if (rest.rfind("dword:", 0) == 0)
            key.values.emplace_back(name,
                                    static_cast<std::uint32_t>(std::strtoul(rest.c_str() + 6, nullptr, 10)));
    }

    std::string Text() const {
        std::ostringstream out;
        // The map's order puts a parent before its sub-keys, because a prefix sorts first. When
        // the text is loaded again, each parent is therefore created from its own line, with its
        // own spelling.
        for (const auto& [lower, key] : keys_) {
            out << "[" << key.spelling << "]\n";
            for (const auto& [name, value] : key.values) {
                out << Escape(name, true) << "=";
                if (const auto* text = std::get_if<std::string>(&value))
                    out << "sz:" << Escape(*text, false) << "\n";
                else
                    out << "dword:" << std::get<std::uint32_t>(value) << "\n";
            }
        }
        return out.str();
    }

    std::map<std::string, Key> keys_; // by lower-case full path
    std::string loaded_;              // the text of the keys as read
};

// Compares without regard to case and returns the first match in the order of setting.
auto FindValue(Key& key, const std::string& name) {
    return std::find_if(key.values.begin(), key.values.end(),
                        [&](const auto& v) { return Lower(v.first) == Lower(name); });
}

// Runs a change and saves it; a file that cannot be written denies access.
template <class Change> long Changing(Change&& change) {
    try {
        Store store;
        const long result = change(store);
        // A change that reports an error is dropped with its Store and never reaches the file.
        if (result == kRegSuccess) store.Save();
        return result;
    } catch (const std::exception&) {
        return kRegAccessDenied;
    }
}

} // namespace

std::string RegistryFile() {
    return AppFolder() + "/registry.ini";
}

namespace Registry {

bool KeyExists(RegistryRoot root, const std::string& keyPath) {
    return Store().Exists(FullPath(root, keyPath));
}

long CreateKey(RegistryRoot root, const std::string& keyPath) {
    return Changing([&](Store& s) {
        s.Create(FullPath(root, keyPath));
        // An existing key is a success too; the text is then unchanged and Save writes nothing.
        return kRegSuccess;
    });
}

long DeleteKey(RegistryRoot root, const std::string& keyPath) {
    return Changing([&](Store& s) {
        const std::string full = FullPath(root, keyPath);
        if (s.IsRoot(full) || !s.Find(full)) return kRegNotFound;
        // Erase removes a single entry. With sub-keys left behind, the next Load would create the
        // parent again, without its values.
        if (!s.Children(full).empty()) return kRegAccessDenied;
        s.Erase(full);
        return kRegSuccess;
    });
}

std::optional<std::vector<std::string>> SubKeys(RegistryRoot root, const std::string& keyPath) {
    Store store;
    const std::string full = FullPath(root, keyPath);
    if (!store.Exists(full)) return std::nullopt;
    // A key without sub-keys gives an empty list, which is not the same as nullopt.
    return store.Children(full);
}

std::optional<RegistryValue> GetValue(RegistryRoot root, const std::string& keyPath,
                                      const std::string& name) {
    Store store;
    Key* key = store.Find(FullPath(root, keyPath));
    if (!key) return std::nullopt;
    auto it = FindValue(*key, name);
    if (it == key->values.end()) return std::nullopt;
    // Copies the value out, since the Store ends with this function.
    return it->second;
}

long SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
              const RegistryValue& value) {
    return Changing([&](Store& s) {
        Key* key = s.Find(FullPath(root, keyPath));
        if (!key) return kRegNotFound;
        // An existing value keeps its place and the spelling of its name; its type may change,
        // because the whole variant is replaced.
        auto it = FindValue(*key, name);
        if (it == key->values.end())
            key->values.emplace_back(name, value);
        else
            it->second = value;
        return kRegSuccess;
    });
}

long DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name) {
    return Changing([&](Store& s) {
        Key* key = s.Find(FullPath(root, keyPath));
        if (!key) return kRegNotFound;
        auto it = FindValue(*key, name);
        if (it == key->values.end()) return kRegNotFound;
        key->values.erase(it);
        return kRegSuccess;
    });
}

} // namespace Registry
} // namespace vn
