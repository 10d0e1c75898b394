#include "DrawingKind.h"

#include <cctype>

namespace cad {

namespace {

std::string Normalised(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '\\' ? '/' : char(std::toupper((unsigned char)c));
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool BeginsWith(const std::string& folder, const std::string& setting) {
    if (setting.empty()) return false;
    const std::string f = Normalised(folder), s = Normalised(setting);
    return f.compare(0, s.size(), s) == 0;
}

} // namespace

DrawingKind KindOfFolder(const std::string& folder, const KindFolders& folders) {
    DrawingKind kind;
    if (BeginsWith(folder, folders.symbols)) {
        kind.type = kSymbolDrawing;
        kind.gridX = kind.gridY = 0.1;
        kind.snapX = kind.snapY = 0.025;
        kind.limitsLow = std::pair{-2.0, -2.0};
        kind.limitsHigh = std::pair{2.0, 2.0};
    } else if (BeginsWith(folder, folders.lineStyles)) {
        kind.type = kLineStyleDrawing;
        kind.extraLayers = {"REPEATLENGTH", "REPEATLENGTH123", "REPEATLENGTH1234", "REPEATLENGTHINT", "START",
                            "END",          "REMARK"};
    } else if (BeginsWith(folder, folders.titleBlocks)) {
        kind.type = kTitleBlockDrawing;
    }
    return kind;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace cad
