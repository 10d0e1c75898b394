#pragma once
// The kind of an opened drawing, decided from the folder of its file: symbol
// drawings, line-style drawings and title blocks each get their own grid, snap,
// limits and layers; everything else is a project drawing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cad {

enum DrawingType : std::int16_t {
    kProjectDrawing = 0,
    kTitleBlockDrawing = 2,
    kSymbolDrawing = 3,
    kLineStyleDrawing = 4,
    kSavingSymbolDrawing = -3,
};

// The model background of title-block, symbol and line-style drawings.
inline constexpr int kLibraryBackground = 255;

struct DrawingKind {
    std::int16_t type = kProjectDrawing;
    double gridX = 1.0, gridY = 1.0;
    double snapX = 0.5, snapY = 0.5;
    std::optional<std::pair<double, double>> limitsLow, limitsHigh; // unchanged when empty
    std::vector<std::string> extraLayers;                           // made in this order
};

struct KindFolders {
    std::string symbols, lineStyles, titleBlocks;
};

// The kind of a drawing in a folder: the folder matches a setting's folder when
// it begins with it in any letter case ("\" and "/" alike); symbols are tested
// first, then line styles, then title blocks. An empty setting matches nothing.
DrawingKind KindOfFolder(const std::string& folder, const KindFolders& folders);

// The folder part of a file path ("" when there is none).
std::string FolderOf(const std::string& path);

} // namespace cad
