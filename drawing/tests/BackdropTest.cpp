// Backdrops and the online map: the tile-scale zoom, the zoom levels, the
// locating answer, a world-file raster landing at its coordinates (pixels
// checked), the tile fetcher against a loopback server (a cached tile is not
// fetched again; a source that is not http or https fetches nothing) and the
// calibration's inverse.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/CommandKeywordTable.h"
#include "core/SettingsStore.h"
#include "core/clsGeodesy.h"
#include "drawing/ui/BackdropCommands.h"
#include "drawing/ui/BackdropDraw.h"
#include "drawing/ui/BackdropTiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/ViewTransform.h"
#include "platform/cadengine/ui/QtPainter.h"
#include "platform/profile/PrivateProfile.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using vn::test::TempAppFolder;

TEST(Backdrop, ZoomToTileScaleSnapsToWholeTileWidths) {
    // 800 pixels at 1.41875 units each: 1135 units; a 5000-wide window holds 4 of them.
    const drawing::ViewWindow view = drawing::ZoomToTileScale(1000, 2000, 6000, 3000, 800, 600);
    EXPECT_DOUBLE_EQ(view.width, 4540.0);
    EXPECT_DOUBLE_EQ(view.height, 4540.0 * 600 / 800);
    EXPECT_DOUBLE_EQ(view.centreX, 3500.0);
    EXPECT_DOUBLE_EQ(view.centreY, 2500.0);
    // A window narrower than two widths keeps one.
    EXPECT_DOUBLE_EQ(drawing::ZoomToTileScale(0, 0, 2000, 10, 800, 600).width, 1135.0);
}

TEST(Backdrop, ZoomLevelsAndTheLocatingAnswer) {
    const std::pair<double, const char*> zooms[] = {
        {0.5, "0"}, {1.0, "1"}, {3.9, "2"}, {100, "7"}, {128, "3"}};
    for (const auto& [pixelSize, zoom] : zooms) EXPECT_EQ(drawing::ZoomText(pixelSize), zoom) << pixelSize;
    const auto centre = drawing::ParseLocateAnswer("TILE8012,5390,x,17,200,key1");
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->column, 8012);
    EXPECT_EQ(centre->pixelRow, 200);
    EXPECT_EQ(centre->satelliteKey, "key1");
    for (const std::string& refused :
         {std::string("TILE1,2"), std::string("TILE1,2,x,3,four,k"), std::string(64, '1')})
        EXPECT_FALSE(drawing::ParseLocateAnswer(refused)) << refused;
    const auto tiles = drawing::PlaceTiles(*centre, 800, 600);
    ASSERT_EQ(tiles.size(), 39u);
    EXPECT_EQ(tiles[2].column, 8013); // ring offset 1,1
    EXPECT_EQ(tiles[2].x, (800 - 256) / 2 + 256 + (128 - 17));
    EXPECT_EQ(drawing::TileFileName(false, "5", -3, 12), "z5x-3y12.PNG");
}

struct Raster : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    QImage device{100, 100, QImage::Format_RGB32};
    cadengine::ViewTransform view;
    void SetUp() override {
        device.fill(Qt::white);
        view.SetPixelSize(100, 100);
        view.SetView({{1005, 2005, 0}, 20.0}); // 0.2 units a pixel
    }
    // A 10 by 10 red picture covering x 1000 to 1010 and y 2000 to 2010.
    std::string WriteRaster() {
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const std::string path = tmp.root() + "/map.png";
        picture.save(QString::fromStdString(path));
        tmp.write("map.pgw", "1.0\r\n0\r\n0\r\n-1.0\r\n1000.5\r\n2009.5\r\n");
        return path;
    }
    void Draw(drawing::BackdropDraw& backdrop, int renderMode, vn::EcwSettings& settings) {
        QPainter qp(&device);
        cadengine::QtPainter render(qp, view, &device);
        vn::App().ProjectSettings.EcwSettings = settings;
        int surfacePasses = 0;
        backdrop.DoFullBackgroundDraw(render, renderMode, false,
                                      [&](cadengine::Painter&) { ++surfacePasses; });
        settings = vn::App().ProjectSettings.EcwSettings;
        EXPECT_EQ(surfacePasses, renderMode == cadengine::kRenderWire2D ? 1 : 0);
    }
};

TEST_F(Raster, AWorldFileRasterLandsAtItsCoordinates) {
    vn::EcwSettings settings;
    settings.iShow = 1;
    settings.sURL = WriteRaster();
    drawing::BackdropDraw backdrop;
    Draw(backdrop, cadengine::kRenderWire2D, settings);
    device.save(QString(VN_TEST_OUTPUT_DIR) + "/backdrop-raster.png");
    // x 1000..1010 is pixels 25..75; y 2010..2000 is rows 25..75.
    EXPECT_EQ(device.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(device.pixelColor(27, 27), QColor(Qt::red));
    EXPECT_EQ(device.pixelColor(72, 72), QColor(Qt::red));
    EXPECT_EQ(device.pixelColor(22, 50), QColor(Qt::white));
    EXPECT_EQ(device.pixelColor(50, 78), QColor(Qt::white));
    EXPECT_TRUE(settings.bFileOpen);
    EXPECT_DOUBLE_EQ(settings.dViewLeft, 995.0);
    EXPECT_DOUBLE_EQ(settings.dViewTop, 2015.0);
}

TEST_F(Raster, OtherRenderModesEcwImagesAndMissingWorldFilesDrawNothing) {
    vn::EcwSettings settings;
    settings.iShow = 1;
    settings.sURL = WriteRaster();
    drawing::BackdropDraw backdrop;
    Draw(backdrop, cadengine::kRenderShaded, settings);
    EXPECT_EQ(device.pixelColor(50, 50), QColor(Qt::white));
    settings.sURL = tmp.write("site.ecw", "not read");
    Draw(backdrop, cadengine::kRenderWire2D, settings);
    settings.sURL = tmp.write("bare.png", "");
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(settings.sURL));
    Draw(backdrop, cadengine::kRenderWire2D, settings);
    EXPECT_EQ(device.pixelColor(50, 50), QColor(Qt::white));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].text, "ECW images cannot be read in this version: " + tmp.root() + "/site.ecw");
    EXPECT_EQ(log.entries[1].text, "The backdrop " + tmp.root() + "/bare.png has no world file beside it");
}

// A loopback web server answering the locating service and the tile service.
class TileServer {
public:
    TileServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Answer(*socket); });
        });
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
    std::vector<std::string> requests;
    bool picture = true;

private:
    void Answer(QTcpSocket& socket) {
        const QByteArray request = socket.readAll();
        const std::string path = request.split(' ').value(1).toStdString();
        requests.push_back(path);
        QByteArray body = "TILE8012,5390,0,128,128,k";
        if (path.rfind("/mt?", 0) == 0) {
            body = "not a picture";
            if (picture) {
                QImage tile(256, 256, QImage::Format_RGB32);
                tile.fill(Qt::green);
                QBuffer buffer(&body);
                buffer.open(QIODevice::WriteOnly);
                body.clear();
                tile.save(&buffer, "PNG");
            }
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
        socket.disconnectFromHost();
    }
    QTcpServer server_;
};

TEST(TileFetcher, ATileIsFetchedOnceThenReadFromTheCache) {
    TempAppFolder tmp;
    TileServer server;
    drawing::TileFetcher fetcher(tmp.root() + "/TEMP/GOOGLE", server.Url());
    std::string status, error;
    const std::string first = fetcher.Tile("5", 8012, 5390, status, error);
    EXPECT_EQ(status, "Completed") << error;
    const std::string again = fetcher.Tile("5", 8012, 5390, status, error);
    EXPECT_EQ(status, "Cached");
    EXPECT_EQ(first, tmp.root() + "/TEMP/GOOGLE/z5x8012y5390.PNG");
    EXPECT_EQ(again, first);
    EXPECT_EQ(server.requests, std::vector<std::string>{"/mt?n=404&v=w2.43&x=8012&y=5390&zoom=5"});
    // An answer that is no picture is not cached.
    server.picture = false;
    EXPECT_EQ(fetcher.Tile("5", 1, 1, status, error), "");
    EXPECT_EQ(status, "Failed");
    EXPECT_EQ(error, "the tile service's answer is not a picture");
    EXPECT_EQ(TempAppFolder::read(tmp.root() + "/TEMP/GOOGLE/z5x1y1.PNG"), "<missing>");
}

TEST(TileFetcher, OnlyAnHttpSourceIsUsed) {
    for (const char* source :
         {"", "file:///etc/passwd", "ftp://example.org/", "http:///nohost", "http://example.org/?q=1"}) {
        drawing::TileFetcher fetcher("/nonexistent", source);
        std::string status, error;
        EXPECT_EQ(fetcher.Tile("5", 1, 1, status, error), "") << source;
        EXPECT_EQ(fetcher.Fetches(), 0) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
}

TEST(TileFetcher, TheOnlineBackdropFetchesTheRingOnceAndAnchorsItToTheDrawing) {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    vn::App().strMyData = tmp.dataRoot();
    vn::App().strSystemIni = vn::Core().strDefaultIni = tmp.write("config/varnel/varnel.ini", "");
    vn::profile::ForgetCachedFiles();
    TileServer server;
    VN5::VN5SetINI("OnlineMap", "TileSource", server.Url(), VN5::SystemLevel);
    drawing::BackdropDraw backdrop;
    backdrop.gridToWgs84 = [](double, double, double& lat, double& lng) {
        lat = 51.5;
        lng = -0.12;
        return true;
    };
    EXPECT_EQ(backdrop.GetOrvaniteBackground(530000, 180000, 0.5, 800, 600), "no tiles at this zoom");
    EXPECT_EQ(backdrop.GetOrvaniteBackground(5300, 1800, 1.5, 800, 600),
              "the view centre is not a national grid position");
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(backdrop.GetOrvaniteBackground(530000, 180000, 1.5, 800, 600), "Completed");
    EXPECT_EQ(server.requests.size(), 40u);
    EXPECT_EQ(server.requests[0], "/maps.php?lat=51.5000000&lng=-0.1200000&z=1");
    ASSERT_EQ(backdrop.tiles.size(), 39u);
    // The centre tile: the centre pixel (128, 128) of it sits at the view centre.
    EXPECT_DOUBLE_EQ((backdrop.tiles[0].left + backdrop.tiles[0].right) / 2, 530000.0);
    EXPECT_DOUBLE_EQ((backdrop.tiles[0].bottom + backdrop.tiles[0].top) / 2, 180000.0);
    EXPECT_EQ(backdrop.GetOrvaniteBackground(530000, 180000, 1.5, 800, 600), "Cached");
    EXPECT_EQ(server.requests.size(), 41u); // only the locating request again
}

TEST(Backdrop, GridToWgs84InvertsTheCalibration) {
    clsGeodesy calibration;
    // A Transverse Mercator calibration on GRS80 (the records a job file carries).
    ASSERT_EQ(calibration.SetUserDatumEllipsoid(6378137.0, 298.257222101), 0);
    ASSERT_EQ(calibration.SetUserDatumProj(49.0, -2.0, 0, -100000.0, 400000.0, 0, 0.9996012717), 0);
    double e = 0, n = 0;
    ASSERT_TRUE(drawing::Wgs84ToGrid(calibration, 51.5, -0.12, e, n));
    double lat = 0, lng = 0;
    ASSERT_TRUE(drawing::GridToWgs84(calibration, e, n, lat, lng));
    EXPECT_NEAR(lat, 51.5, 1e-8);
    EXPECT_NEAR(lng, -0.12, 1e-8);
}

// "ll2xy": each text standing at a longitude and latitude goes to its grid
// position through the calibration, keeps its z and gets the height 1000;
// other entities stay.
TEST(Backdrop, TextsAtLongitudeAndLatitudeMoveToTheGrid) {
    clsGeodesy calibration;
    ASSERT_EQ(calibration.SetUserDatumEllipsoid(6378137.0, 298.257222101), 0);
    ASSERT_EQ(calibration.SetUserDatumProj(49.0, -2.0, 0, -100000.0, 400000.0, 0, 0.9996012717), 0);
    cadengine::Document drawing;
    auto text = std::make_unique<cadengine::TextEntity>();
    text->insertion = {-0.12, 51.5, 7.0};
    cadengine::TextEntity* placed = drawing.Add(std::move(text));
    auto line = std::make_unique<cadengine::LineEntity>();
    line->end = {-0.12, 51.5, 0};
    cadengine::LineEntity* kept = drawing.Add(std::move(line));
    std::string error;
    EXPECT_EQ(drawing::TextLatLongToGrid(drawing, calibration, error), std::optional<int>(1)) << error;
    double e = 0, n = 0;
    ASSERT_TRUE(drawing::Wgs84ToGrid(calibration, 51.5, -0.12, e, n));
    EXPECT_DOUBLE_EQ(placed->insertion.x, e);
    EXPECT_DOUBLE_EQ(placed->insertion.y, n);
    EXPECT_DOUBLE_EQ(placed->insertion.z, 7.0);
    EXPECT_DOUBLE_EQ(placed->height, 1000.0);
    EXPECT_DOUBLE_EQ(kept->end.x, -0.12);
}

} // namespace

namespace {

// "cv" shows the backdrop set in the options: the image with its world file
// when one is set (the plan backdrop otherwise); with an argument it hides it.
TEST(BackdropCommand, CvShowsTheImageSetInTheOptionsAndAnArgumentHidesIt) {
    TempAppFolder folder;
    folder.write("plan.jpg", "a picture's bytes");
    cad::CADctrlWidget cad;
    vn::CommandKeywordTable table;
    drawing::RegisterBackdropCommands(table, cad, {});
    vn::EcwSettings& backdrop = vn::App().ProjectSettings.EcwSettings;
    const vn::EcwSettings saved = backdrop;
    struct Case {
        std::string file, argument;
        int shown;
    } const cases[] = {
        {folder.root() + "/plan.jpg", "", 1},
        {folder.root() + "/plan.jpg", "off", 0},
        {" ", "", 2},
        {folder.root() + "/missing.jpg", "", 2},
    };
    for (const Case& c : cases) {
        backdrop.sURL = c.file;
        backdrop.iShow = 1;
        table.Find("cv")->run(c.argument);
        EXPECT_EQ(backdrop.iShow, c.shown) << c.file << " [" << c.argument << "]";
    }
    backdrop = saved;
}

// The backdrop keywords from a script: the online map mode switches on and
// off (no tiles for a view that is not on the national grid) and "cv" sets the
// backdrop flag without a redraw.
TEST(BackdropScript, TheBackdropKeywordsRunFromAScript) {
    vn::test::TempAppFolder folder;
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "drawing/backdrop");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Online map: the view centre is not a national grid position"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
}

} // namespace
