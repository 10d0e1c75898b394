/*
 * Draws image backdrops beneath a plan drawing and fetches map tiles for the online map mode. A
 * redraw enters at DoFullBackgroundDraw, which places the settings' raster, then any tiles already
 * in memory, then the caller's surface pass. SetGoogle is the separate, slower path: it moves the
 * view, has GetOrvaniteBackground fill the shared tile list and asks for a redraw that paints it.
 * The raster's placement is remembered between redraws, so its files are read again only when the
 * name changes or the settings record says it is not open.
 */
#include "BackdropDraw.h"

#include "BackdropTiles.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "platform/cadengine/Painter.h"
#include "platform/cadengine/ViewTransform.h"
#include "platform/cadengine/ui/CadView.h"

#include <QImageReader>

namespace drawing {

void BackdropDraw::Note(const std::string& line) {
    // Only a repeat of the last line is dropped, so the lines A, A, B, A come out as A, B, A.
    if (line == noted_) return;
    noted_ = line;
    INIutils::WriteLog(line);
    if (feedback) feedback(line);
}

void BackdropDraw::DoFullBackgroundDraw(cadengine::Painter& render, int renderMode, bool paperLayout,
                                        const std::function<void(cadengine::Painter&)>& surfacePass) {
    // Other render modes leave here, which skips the surface pass as well; a paper layout skips
    // just the backdrops and still gets it.
    if (renderMode != cadengine::kRenderWire2D) return;
    if (!paperLayout) {
        vn::EcwSettings& settings = vn::App().ProjectSettings.EcwSettings;
        if (settings.iShow == 1) DisplayECW(render, settings);
        if (settings.iShow == 2) Note("The plan backdrop is not available in this version");
        if (bOnlineMap) DrawOnlineTiles(render);
    }
    if (surfacePass) surfacePass(render);
}

void BackdropDraw::DisplayECW(cadengine::Painter& render, vn::EcwSettings& settings) {
    try {
        // The work is done on a copy, so a failed load returns with the caller's record unchanged
        // and the load is tried again at the next redraw.
        vn::EcwSettings ecw = settings;
        if (ecw.iShow == 0) return;
        // The open flag lives in the settings while the placement lives in this object. If the
        // name differs from the one loaded here, the flag is dropped, or the new image would be
        // drawn at the old one's position.
        if (ecw.bFileOpen && rasterPath_ != ecw.sURL) ecw.bFileOpen = false;
        if (!ecw.bFileOpen && ecw.sURL.size() > 1) {
            const std::string path = Qivutils::ResolveFileName(ecw.sURL);
            if (IsEcw(path)) return Note("ECW images cannot be read in this version: " + ecw.sURL);
            const std::string worldFile = WorldFileOf(path);
            if (worldFile.empty()) return Note("The backdrop " + ecw.sURL + " has no world file beside it");
            std::string error;
            const auto world = ReadWorldFile(worldFile, error);
            if (!world) return Note("The backdrop's world file is not readable: " + error);
            const QSize size = QImageReader(QString::fromStdString(path)).size();
            if (!size.isValid()) return Note("The backdrop image is not readable: " + ecw.sURL);
            // The members change together once every check has passed, so a failed load never
            // mixes two rasters.
            world_ = *world;
            rasterWidth_ = size.width();
            rasterHeight_ = size.height();
            rasterPath_ = ecw.sURL;
            ecw.lBandList = {0, 1, 2};
            ecw.bFileOpen = true;
        }
        if (ecw.bFileOpen) {
            const cadengine::ViewState& view = render.View().View();
            const double width = render.View().ViewWidth(), height = view.height;
            // Drawing y grows upwards. A target of (500, 200) with width 160 and height 100 gives
            // left 420, top 250, right 580 and bottom 150.
            ecw.dViewLeft = view.target.x - width / 2;
            ecw.dViewTop = view.target.y + height / 2;
            ecw.dViewRight = ecw.dViewLeft + width;
            ecw.dViewBottom = ecw.dViewTop - height;
            const RasterCorners c = PlaceRaster(world_, rasterWidth_, rasterHeight_);
            render.Picture(Qivutils::ResolveFileName(ecw.sURL), {c.lowerLeft[0], c.lowerLeft[1], 0},
                           {c.lowerRight[0], c.lowerRight[1], 0}, {c.upperLeft[0], c.upperLeft[1], 0});
        }
        settings = ecw;
    } catch (const std::exception& e) {
        INIutils::WriteLog(std::string("DisplayECW: ") + e.what());
    }
}

void BackdropDraw::DrawOnlineTiles(cadengine::Painter& render) const {
    for (const WorldTile& tile : tiles)
        render.Picture(tile.file, {tile.left, tile.bottom, 0}, {tile.right, tile.bottom, 0},
                       {tile.left, tile.top, 0});
}

void BackdropDraw::SetGoogle(bool on, cadengine::CadView& view) {
    bOnlineMap = on;
    const cadengine::ViewTransform& transform = view.Transform();
    const int widthPixels = static_cast<int>(transform.PixelWidth());
    const int heightPixels = static_cast<int>(transform.PixelHeight());
    if (on) {
        const cadengine::Point3 centre = transform.View().target;
        const double width = transform.ViewWidth(), height = transform.View().height;
        const ViewWindow snapped = ZoomToTileScale(centre.x - width, centre.y - height, centre.x + width,
                                                   centre.y + height, widthPixels, heightPixels);
        view.SetView({snapped.centreX, snapped.centreY, centre.z}, snapped.height);
        // The pixel size is read again after SetView, since the tiles have to be laid out at the
        // snapped scale and not the earlier one.
        const std::string status = GetOrvaniteBackground(
            snapped.centreX, snapped.centreY, view.Transform().PixelSize(), widthPixels, heightPixels);
        // The status text also carries failures: the prefix "Erreur" selects the message box, so
        // it must match the texts GetOrvaniteBackground returns.
        if (status.rfind("Erreur", 0) == 0)
            VN5::ShowMessage(status, vb::Critical, "ERREUR");
        else if (feedback)
            feedback("Online map: " + status);
    }
    view.Redraw();
}

std::string BackdropDraw::GetOrvaniteBackground(double centreX, double centreY, double pixelSize,
                                                int viewWidthPixels, int viewHeightPixels) {
    // Both coordinates must be below 10000 to be turned away; (500, 20000) goes on.
    if (centreX < 10000 && centreY < 10000) return "the view centre is not a national grid position";
    const std::string zoom = ZoomText(pixelSize);
    if (zoom == "0") return "no tiles at this zoom";
    double latitude = 0, longitude = 0;
    if (!gridToWgs84 || !gridToWgs84(centreX, centreY, latitude, longitude))
        return "the view centre cannot be turned into WGS84 (no site calibration)";
    TileFetcher fetcher(TileCacheFolder(), TileSourceSetting());
    std::string error;
    if (!fetcher.SourceValid(error)) return error;
    const auto centre = fetcher.Locate(latitude, longitude, zoom, error);
    if (!centre) return "Erreur internet : " + error;
    // The old tiles are kept until the new centre is located. If a later tile fails, those fetched
    // before it stay in the list.
    tiles.clear();
    std::string status;
    for (const TilePlacement& place : PlaceTiles(*centre, viewWidthPixels, viewHeightPixels)) {
        const std::string file = fetcher.Tile(zoom, place.column, place.row, status, error);
        if (file.empty())
            return (fetcher.FileFailed() ? "Erreur de fichier : " : "Erreur internet : ") + error;
        // The tile's pixel rectangle in the view, anchored to drawing units.
        const double left = centreX + (place.x - viewWidthPixels / 2.0) * pixelSize;
        // Pixel rows count down from the top of the view, hence the minus. With centreY 5000, a
        // view 600 pixels high, a pixel size of 0.5 and place.y 100, top is 5000 - (100 - 300) *
        // 0.5 = 5100.
        const double top = centreY - (place.y - viewHeightPixels / 2.0) * pixelSize;
        tiles.push_back({file, left, top - kTilePixels * pixelSize, left + kTilePixels * pixelSize, top});
    }
    return status;
}

} // namespace drawing
