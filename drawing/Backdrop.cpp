#include "Backdrop.h"

#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/clsGeodesy.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/profile/FileContents.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace drawing {

namespace {

template <class Number> bool ReadNumber(const std::string& text, Number& value) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    std::size_t end = text.find_last_not_of(" \t") + 1;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value);
    return result.ec == std::errc() && result.ptr == text.data() + end;
}

} // namespace

ViewWindow ZoomToTileScale(double x1, double y1, double x2, double y2, int viewWidthPixels,
                           int viewHeightPixels) {
    double width = kTileUnitsPerPixel * viewWidthPixels;
    const double multiple = std::floor(std::fabs(x2 - x1) / width);
    if (multiple > 1) width *= multiple;
    ViewWindow view;
    view.centreX = (x1 + x2) / 2;
    view.centreY = (y1 + y2) / 2;
    view.width = width;
    view.height = viewWidthPixels > 0 ? width * viewHeightPixels / viewWidthPixels : 0;
    return view;
}

std::string ZoomText(double pixelSize) {
    const double limits[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int i = 0; i < 8; ++i)
        if (pixelSize < limits[i]) return std::to_string(i);
    return "3";
}

const std::array<TileOffset, 39>& TileRing() {
    static const std::array<TileOffset, 39> ring{{
        {0, 0},   {0, 1},  {1, 1},  {1, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0},  {-1, 1},  {0, 2},
        {1, 2},   {2, 2},  {2, 1},  {2, 0},  {2, -1}, {2, -2}, {1, -2},  {0, -2},  {-1, -2}, {-2, -2},
        {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {3, 3},  {3, 2},   {3, 1},   {3, 0},   {3, -1},
        {3, -2},  {3, -3}, {-3, 3}, {-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2}, {-3, -3},
    }};
    return ring;
}

std::string TileFileName(bool satellite, const std::string& zoom, long column, long row) {
    int zoomNumber = 0;
    if (!ReadNumber(zoom, zoomNumber)) zoomNumber = 0;
    return std::string(satellite ? "A" : "") + "z" + std::to_string(zoomNumber) + "x" +
           std::to_string(column) + "y" + std::to_string(row) + ".PNG";
}

std::optional<LocatedCentre> ParseLocateAnswer(const std::string& answer) {
    if (answer.size() < 11 || answer.size() > 63) return std::nullopt;
    const std::string fields = answer.substr(4);
    auto field = [&](int n) { return Qivutils::GetCommaField(n, fields); };
    LocatedCentre centre;
    if (!ReadNumber(field(0), centre.column) || !ReadNumber(field(1), centre.row) ||
        !ReadNumber(field(3), centre.pixelColumn) || !ReadNumber(field(4), centre.pixelRow))
        return std::nullopt;
    centre.satelliteKey = field(5);
    return centre;
}

std::vector<TilePlacement> PlaceTiles(const LocatedCentre& centre, int viewWidthPixels,
                                      int viewHeightPixels) {
    std::vector<TilePlacement> tiles;
    for (const TileOffset& offset : TileRing())
        tiles.push_back(
            {centre.column + offset.dx, centre.row + offset.dy,
             (viewWidthPixels - kTilePixels) / 2 + offset.dx * kTilePixels + (128 - centre.pixelColumn),
             (viewHeightPixels - kTilePixels) / 2 + offset.dy * kTilePixels + (128 - centre.pixelRow)});
    return tiles;
}

std::optional<WorldFile> ReadWorldFile(const std::string& path, std::string& error) {
    const auto text = vn::files::ReadWholeFile(path, &error);
    if (!text) return std::nullopt;
    const std::vector<std::string> lines = vn::files::SplitLines(*text);
    double terms[6];
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= lines.size() || !ReadNumber(lines[i], terms[i])) {
            error = path + " line " + std::to_string(i + 1) + ": a number is expected";
            return std::nullopt;
        }
    }
    return WorldFile{terms[0], terms[1], terms[2], terms[3], terms[4], terms[5]};
}

std::string WorldFileOf(const std::string& raster) {
    const std::string extension = Qivutils::GetExtension(raster);
    const std::string base = raster.substr(0, raster.size() - extension.size());
    std::vector<std::string> candidates;
    if (extension.size() >= 2) candidates.push_back(base + extension.front() + extension.back() + "w");
    candidates.push_back(base + extension + "w");
    candidates.push_back(base + "wld");
    for (const std::string& candidate : candidates) {
        const std::string found = Qivutils::ResolveFileName(candidate);
        if (Qivutils::FileHasData(found)) return found;
    }
    return {};
}

RasterCorners PlaceRaster(const WorldFile& w, int pixelWidth, int pixelHeight) {
    // The world position of a pixel corner (column, row), 0,0 the image's top-left corner.
    auto at = [&](double column, double row, double out[2]) {
        out[0] = w.a * (column - 0.5) + w.b * (row - 0.5) + w.c;
        out[1] = w.d * (column - 0.5) + w.e * (row - 0.5) + w.f;
    };
    RasterCorners corners{};
    at(0, pixelHeight, corners.lowerLeft);
    at(pixelWidth, pixelHeight, corners.lowerRight);
    at(0, 0, corners.upperLeft);
    return corners;
}

bool IsEcw(const std::string& path) {
    return vb::UCase(Qivutils::GetExtension(path)) == "ECW";
}

bool Wgs84ToGrid(clsGeodesy& calibration, double latitude, double longitude, double& e, double& n) {
    double height = 0;
    if (calibration.SetETRS89Geodetic(latitude, longitude, 100.0) != 0) return false;
    return calibration.GetGrid(e, n, height) == 0;
}

bool GridToWgs84(clsGeodesy& calibration, double e, double n, double& latitude, double& longitude) {
    constexpr double kStep = 1e-5; // degrees, for the numeric derivatives
    double lat = 52.0, lng = -1.5; // a start inside the national grid's area
    for (int i = 0; i < 20; ++i) {
        double e0, n0, eLat, nLat, eLng, nLng;
        if (!Wgs84ToGrid(calibration, lat, lng, e0, n0) ||
            !Wgs84ToGrid(calibration, lat + kStep, lng, eLat, nLat) ||
            !Wgs84ToGrid(calibration, lat, lng + kStep, eLng, nLng))
            return false;
        const double a = (eLat - e0) / kStep, b = (eLng - e0) / kStep, c = (nLat - n0) / kStep,
                     d = (nLng - n0) / kStep, det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return false;
        const double de = e - e0, dn = n - n0;
        lat += (d * de - b * dn) / det;
        lng += (a * dn - c * de) / det;
        if (std::hypot(de, dn) < 0.001) {
            latitude = lat;
            longitude = lng;
            return true;
        }
    }
    return false;
}

bool LoadCalibration(clsGeodesy& calibration, const std::string& jobFile, std::string& error) {
    const auto text = vn::files::ReadWholeFile(Qivutils::ResolveFileName(jobFile), &error);
    if (!text) return false;
    for (const std::string& line : vn::files::SplitLines(*text)) calibration.SetuserDatumFromDCFile(line);
    double e = 0, n = 0;
    if (!Wgs84ToGrid(calibration, 52.0, -1.5, e, n)) {
        error = jobFile + " holds no usable site calibration";
        return false;
    }
    return true;
}

std::optional<int> TextLatLongToGrid(cadengine::Document& drawing, clsGeodesy& calibration,
                                     std::string& error) {
    constexpr double kGridTextHeight = 1000;
    std::vector<std::pair<cadengine::TextEntity*, cadengine::Point3>> moves;
    for (const auto& entity : drawing.Model().entities) {
        auto* text = cadengine::As<cadengine::TextEntity>(entity.get());
        if (!text) continue;
        double e = 0, n = 0;
        if (!Wgs84ToGrid(calibration, text->insertion.y, text->insertion.x, e, n)) {
            error = "the text \"" + text->text + "\" at " + vb::FormatFixed(text->insertion.x, 6) + "," +
                    vb::FormatFixed(text->insertion.y, 6) +
                    " is not a longitude and latitude the calibration converts";
            return std::nullopt;
        }
        moves.emplace_back(text, cadengine::Point3{e, n, text->insertion.z});
    }
    for (auto& move : moves)
        drawing.EditAs<cadengine::TextEntity>(*move.first, [&at = move.second](cadengine::TextEntity& t) {
            t.insertion = at;
            t.height = kGridTextHeight;
        });
    return static_cast<int>(moves.size());
}

} // namespace drawing
