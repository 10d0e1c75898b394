#include "ElementFiles.h"

#include <cstdio>
#include <memory>

namespace ROADSLib {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::string TemplateExtension(int kind, bool left) {
    return std::string("B") + static_cast<char>('0' + kind) + (left ? 'L' : 'R');
}

std::optional<std::string> ElementFileName(const std::string& tempFolder, const std::string& frgPath,
                                           const std::string& ext) {
    const size_t separator = frgPath.find_last_of("\\/");
    if (separator == std::string::npos) return std::nullopt;
    const size_t nameStart = separator + 1;
    if (frgPath.size() < nameStart + 4) return std::nullopt; // a name and a 3-letter extension
    std::string path = tempFolder;
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path.append(frgPath, nameStart, frgPath.size() - 3 - nameStart);
    return path + ext;
}

bool ReadRest(std::FILE* file, std::string& bytes) {
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    return !std::ferror(file);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    std::string bytes;
    if (!file || !ReadRest(file.get(), bytes)) return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

} // namespace ROADSLib
