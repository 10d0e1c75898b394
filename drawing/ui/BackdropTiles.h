#pragma once
// The online map's tile fetcher: locates the view centre through the locating
// service ("maps.php" with "lat", "lng" and "z") and fetches map tiles ("mt")
// into the cache folder "<data root>/TEMP/GOOGLE", where a tile is fetched once
// and read from then on. Both services sit under the one tile source the user
// set ([OnlineMap] TileSource, an http or https address); nothing is fetched
// without it. Only numbers the program made go into the addresses and the
// cache names; an answer must be a picture of reasonable size before it is
// cached, and redirects are not followed.
#include <functional>
#include <optional>
#include <string>

#include "drawing/Backdrop.h"

namespace drawing {

class TileFetcher {
public:
    TileFetcher(std::string cacheFolder, std::string source);

    // False, with the reason, when the source is not an http or https address.
    bool SourceValid(std::string& error) const;
    // The centre's tile position from the locating service.
    std::optional<LocatedCentre> Locate(double latitude, double longitude, const std::string& zoom,
                                        std::string& error);
    // The cache file of a tile, fetched when it is not cached yet; empty, with
    // the reason, when it could not be had. The status is "Cached",
    // "Completed" or "Failed".
    std::string Tile(const std::string& zoom, long column, long row, std::string& status, std::string& error);
    int Fetches() const { return fetches_; }
    // The last tile failed in writing its cache file, not in fetching.
    bool FileFailed() const { return fileFailed_; }

private:
    std::optional<std::string> Get(const std::string& pathAndQuery, std::string& error);

    std::string cacheFolder_, source_;
    bool busy_ = false;
    bool fileFailed_ = false;
    int fetches_ = 0;
};

// The tile source setting and the cache folder of the program.
std::string TileSourceSetting();
std::string TileCacheFolder();

} // namespace drawing
