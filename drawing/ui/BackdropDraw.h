#pragma once
// The backdrops under the drawing (DoFullBackgroundDraw): at every redraw of
// the model in plain plan drawing (render mode 4) the raster backdrop of the
// project settings ([ECWSETTINGS] iShow 1: an image with its world file) is
// drawn first, then the online map's cached tiles when the online map mode is
// on, then the surface pass. ECW images and the plan backdrop control
// (iShow 2) are not available here: the log says so once and nothing is drawn.
//
// The online map mode (SetGoogle) snaps the view to the tile scale and then
// fetches the tiles around the view centre once (never during a redraw); the
// fetched tiles stay anchored to the drawing coordinates they were fetched
// for. The view centre is turned into WGS84 by the function the program gives
// (the site calibration); without one no tiles are fetched.
#include <functional>
#include <string>
#include <vector>

#include "core/AppGlobals.h"
#include "drawing/Backdrop.h"

namespace cadengine {
class Painter;
class CadView;
} // namespace cadengine

namespace drawing {

class BackdropDraw {
public:
    struct WorldTile {
        std::string file;
        double left = 0, bottom = 0, right = 0, top = 0;
    };

    bool bOnlineMap = false;
    std::vector<WorldTile> tiles;
    // Grid easting and northing to WGS84 latitude and longitude (degrees).
    std::function<bool(double e, double n, double& lat, double& lng)> gridToWgs84;
    std::function<void(const std::string&)> feedback;

    // The raster backdrop, the online tiles, then the surface pass.
    void DoFullBackgroundDraw(cadengine::Painter& render, int renderMode, bool paperLayout,
                              const std::function<void(cadengine::Painter&)>& surfacePass);
    // The raster backdrop of the settings record (a copy is worked on and
    // written back); failures are logged, never raised.
    void DisplayECW(cadengine::Painter& render, vn::EcwSettings& settings);
    void DrawOnlineTiles(cadengine::Painter& render) const;
    // Switches the online map mode; on: the view snaps to the tile scale and
    // the tiles around its centre are fetched.
    void SetGoogle(bool on, cadengine::CadView& view);
    // Fetches the tiles of the view (GetOrvaniteBackground and ProcessRequest);
    // the status of the last tile or the reason nothing was fetched.
    std::string GetOrvaniteBackground(double centreX, double centreY, double pixelSize, int viewWidthPixels,
                                      int viewHeightPixels);

private:
    void Note(const std::string& line);
    std::string noted_; // the last note, not repeated at every redraw
    std::string rasterPath_;
    WorldFile world_;
    int rasterWidth_ = 0, rasterHeight_ = 0;
};

} // namespace drawing
