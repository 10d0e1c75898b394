#pragma once
// The names of a model's files. The host passes any file of the set (the .SRT dump,
// the .TRI triangles, ...); the set's base is that path without its file name's own
// extension, so folders with dots in their names keep working. Paths are limited to
// 255 characters: a longer one is refused, never cut.
#include <string>
#include <string_view>

namespace TESSELLib {

class ModelFileSet {
public:
    static constexpr size_t kMaxPath = 255;

    explicit ModelFileSet(std::string_view path);

    // False when the given path or a name derived from it is longer than kMaxPath.
    bool Valid() const { return valid_; }
    const std::string& Given() const { return given_; }

    // The set's file with this extension ("BXY"), spelled as on disk when a file
    // of that name exists in another letter case, else base + "." + extension.
    std::string Name(std::string_view extension) const;
    // base + "." + extension, as spelled, without looking on disk: what Name gives
    // whenever that file exists, one system call sooner.
    std::string Spelled(std::string_view extension) const;

private:
    std::string given_;
    std::string base_;
    bool valid_ = false;
};

// The path itself when it exists; else an entry of its folder whose name matches
// it ignoring ASCII letter case; else the path unchanged.
std::string ResolveCaseInsensitive(const std::string& path);

} // namespace TESSELLib
