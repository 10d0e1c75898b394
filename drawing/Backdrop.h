#pragma once
// The raster backdrop under the drawing and the online map's tile arithmetic:
// what the backdrop draw (ui/BackdropDraw.h) and the tile fetcher
// (ui/BackdropTiles.h) compute without a screen or a network.
//
// A backdrop raster is an image with a world file beside it (".jgw", ".pgw",
// ".tfw", "<ext>w" or ".wld": six lines, the pixel's x size, two rotation
// terms, its y size (negative for north-up), and the centre of the upper-left
// pixel). ECW images cannot be read here.
//
// The online map works in tiles of 256 by 256 pixels at a fixed scale of 2270
// drawing units per 1600 pixels; zooms snap to whole multiples of it.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
}

class clsGeodesy;

namespace drawing {

inline constexpr double kTileUnitsPerPixel = 2270.0 / 1600.0; // 1.41875
inline constexpr int kTilePixels = 256;

struct ViewWindow {
    double centreX = 0, centreY = 0, width = 0, height = 0;
};

// ZoomToTileScale: the view over a zoom window, centred on it and as wide as
// the tile scale's width for the view's pixels times the whole number of
// those widths the window spans (when above 1).
ViewWindow ZoomToTileScale(double x1, double y1, double x2, double y2, int viewWidthPixels,
                           int viewHeightPixels);

// The tile zoom text for a view's pixel size (drawing units per pixel); "0"
// fetches nothing.
std::string ZoomText(double pixelSize);

struct TileOffset {
    int dx = 0, dy = 0;
};
// The 39 tiles around the centre tile, in fetching order.
const std::array<TileOffset, 39>& TileRing();

// The cache file name of a tile: "A" for a satellite image, then "z", zoom,
// "x", column, "y", row and ".PNG". Made of numbers only, never of outside text.
std::string TileFileName(bool satellite, const std::string& zoom, long column, long row);

// The locating service's answer: from its fifth byte a comma list of the
// centre's tile column and row, (a field not used,) its pixel column and row
// in that tile, and the satellite tile key. Nothing unless the answer is 11 to
// 63 bytes long and its numbers read.
struct LocatedCentre {
    long column = 0, row = 0;
    int pixelColumn = 0, pixelRow = 0;
    std::string satelliteKey;
};
std::optional<LocatedCentre> ParseLocateAnswer(const std::string& answer);

// Where each ring tile goes in a view of that many pixels: top-left pixel.
struct TilePlacement {
    long column = 0, row = 0;
    int x = 0, y = 0;
};
std::vector<TilePlacement> PlaceTiles(const LocatedCentre& centre, int viewWidthPixels, int viewHeightPixels);

// A world file's six terms.
struct WorldFile {
    double a = 0, d = 0, b = 0, e = 0, c = 0, f = 0;
};
// Reads a world file; the error names the file and line when it is not one.
std::optional<WorldFile> ReadWorldFile(const std::string& path, std::string& error);
// The world file beside a raster, or empty when it has none.
std::string WorldFileOf(const std::string& raster);

// The image's outer corners in drawing units (the world file gives the centre
// of the upper-left pixel).
struct RasterCorners {
    double lowerLeft[2], lowerRight[2], upperLeft[2];
};
RasterCorners PlaceRaster(const WorldFile& world, int pixelWidth, int pixelHeight);

// True for an ECW image (by its extension), which this build cannot read.
bool IsEcw(const std::string& path);

// WGS84 and grid through a site calibration: the calibration's forward
// conversion, and its inverse by Newton steps on it (to 1 mm within 10
// steps inside the projection's good range). Height 100 m, as the online map
// asks. False when the calibration cannot convert the position.
bool Wgs84ToGrid(clsGeodesy& calibration, double latitude, double longitude, double& e, double& n);
bool GridToWgs84(clsGeodesy& calibration, double e, double n, double& latitude, double& longitude);
// A site calibration from the records of a job file ("<data root>/..." named
// by [OnlineMap] CalibrationFile); false, with the reason, when it has none.
bool LoadCalibration(clsGeodesy& calibration, const std::string& jobFile, std::string& error);

// Every model-space text taken to stand at a longitude (its x) and latitude
// (its y) moves to its grid position through the calibration (height 100 m),
// keeping its z, and its height becomes 1000. Every position is converted
// before any text moves: when one cannot be, nothing changes and the result is
// empty with the text named in error. The count of texts moved otherwise.
std::optional<int> TextLatLongToGrid(cadengine::Document& drawing, clsGeodesy& calibration,
                                     std::string& error);

} // namespace drawing
