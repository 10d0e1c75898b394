/*
 * Splits a given path into a base without extension and builds the set's file names from that
 * base. Spelled only joins strings, while Name also passes the result through a search of the
 * folder, so it touches the disk. Validity is settled once, in the constructor.
 */
#include "ModelFileSet.h"

#include <filesystem>
#include <system_error>

namespace TESSELLib {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

constexpr size_t kExtensionLength = 4; // "." and three letters

} // namespace

// A dot counts only inside the file name: "a.b/model.SRT" gives "a.b/model", and "a.b/model" stays
// whole. The base must leave room for an extension, so a 252-character path without one is invalid
// (252 + 4 > 255).
ModelFileSet::ModelFileSet(std::string_view path) : given_(path) {
    size_t nameStart = 0;
    for (size_t i = given_.size(); i > 0; --i) {
        if (IsSeparator(given_[i - 1])) {
            nameStart = i;
            break;
        }
    }
    size_t dot = given_.rfind('.');
    base_ = (dot != std::string::npos && dot >= nameStart) ? given_.substr(0, dot) : given_;
    valid_ = !given_.empty() && given_.size() <= kMaxPath && base_.size() + kExtensionLength <= kMaxPath;
}

std::string ModelFileSet::Name(std::string_view extension) const {
    return ResolveCaseInsensitive(Spelled(extension));
}

std::string ModelFileSet::Spelled(std::string_view extension) const {
    std::string name = base_;
    name += '.';
    name += extension;
    return name;
}

std::string ResolveCaseInsensitive(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    size_t cut = path.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "." : path.substr(0, cut == 0 ? 1 : cut);
    std::string_view name =
        cut == std::string::npos ? std::string_view(path) : std::string_view(path).substr(cut + 1);
    // Only the last name is matched; the folder part must already be spelled right. An unreadable
    // folder sets ec, which ends the loop and returns the path unchanged.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsNoCase(entry, name))
            return cut == std::string::npos ? entry : path.substr(0, cut + 1) + entry;
    }
    return path;
}

} // namespace TESSELLib
