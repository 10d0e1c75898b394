/*
 * Turns a position into map tile files on disk, asking the network only for what the cache lacks.
 * Locate and Tile both build an address from numbers and send it through Get, which blocks its
 * caller in a local event loop until the answer, an error or the timeout. Tile checks that the
 * bytes decode as an image before it writes them. Failures come back as an empty result with the
 * reason in the error argument.
 */
#include "BackdropTiles.h"

#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "platform/profile/FileContents.h"

#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <cstdio>
#include <filesystem>

namespace drawing {

namespace {

constexpr qint64 kLargestAnswer = 4 * 1024 * 1024; // a 256-pixel tile is far smaller
// Qt applies this to a transfer that makes no progress, so a slow answer that keeps arriving is
// not cut off.
constexpr int kTimeoutMs = 15000;

std::string Decimal(double value) {
    char text[32];
    // Seven decimals of a degree are about a centimetre of latitude; 51.5 becomes "51.5000000".
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

} // namespace

std::string TileSourceSetting() {
    return VN5::VN5GetINI("OnlineMap", "TileSource");
}

std::string TileCacheFolder() {
    return vn::App().strMyData + "/TEMP/GOOGLE";
}

// Trailing slashes are removed because Get puts its own between the source and the path.
TileFetcher::TileFetcher(std::string cacheFolder, std::string source)
    : cacheFolder_(std::move(cacheFolder)), source_(std::move(source)) {
    while (!source_.empty() && source_.back() == '/') source_.pop_back();
}

bool TileFetcher::SourceValid(std::string& error) const {
    const QUrl url(QString::fromStdString(source_), QUrl::StrictMode);
    // A query or fragment is refused because the path is appended at the end and would become part
    // of it.
    if (!source_.empty() && url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
        !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment())
        return true;
    error = source_.empty() ? "No tile source is set ([OnlineMap] TileSource)"
                            : "The tile source is not an http or https address: " + source_;
    return false;
}

// One GET under the source; refused while another runs.
std::optional<std::string> TileFetcher::Get(const std::string& pathAndQuery, std::string& error) {
    if (!SourceValid(error)) return std::nullopt;
    // The event loop below keeps handling events, so a handler could call this fetcher again
    // before the first answer is in.
    if (busy_) {
        error = "A fetch is already running";
        return std::nullopt;
    }
    busy_ = true;
    ++fetches_;
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(source_ + "/" + pathAndQuery)));
    // A redirect therefore arrives as its own 3xx answer and is reported by the status check
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting finishes the reply with an error, which ends the loop and leaves the body
        // empty.
        if (received > kLargestAnswer) reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal will not come again and the loop would wait
    // forever.
    if (!reply->isFinished()) loop.exec();
    busy_ = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<std::string> body;
    if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString().toStdString();
    else if (status != 200)
        error = "the service answered " + std::to_string(status);
    else
        body = reply->readAll().toStdString();
    reply->deleteLater();
    return body;
}

std::optional<LocatedCentre> TileFetcher::Locate(double latitude, double longitude, const std::string& zoom,
                                                 std::string& error) {
    const auto answer = Get("maps.php?lat=" + Decimal(latitude) + "&lng=" + Decimal(longitude) +
                                "&z=" + std::to_string(std::atoi(zoom.c_str())),
                            error);
    if (!answer) return std::nullopt;
    auto centre = ParseLocateAnswer(*answer);
    if (!centre) error = "the locating service's answer is not a tile position";
    return centre;
}

std::string TileFetcher::Tile(const std::string& zoom, long column, long row, std::string& status,
                              std::string& error) {
    fileFailed_ = false;
    std::error_code made;
    std::filesystem::create_directories(cacheFolder_, made);
    const std::string file = cacheFolder_ + "/" + TileFileName(false, zoom, column, row);
    if (Qivutils::FileHasData(file)) {
        status = "Cached";
        return file;
    }
    // Set before the fetch so that each failing return below leaves this status behind.
    status = "Failed";
    const auto bytes = Get("mt?n=404&v=w2.43&x=" + std::to_string(column) + "&y=" + std::to_string(row) +
                               "&zoom=" + std::to_string(std::atoi(zoom.c_str())),
                           error);
    if (!bytes) return {};
    // Without this test an error page sent with status 200 would be cached and then served as the
    // tile on later calls.
    if (QImage::fromData(QByteArray::fromStdString(*bytes)).isNull()) {
        error = "the tile service's answer is not a picture";
        return {};
    }
    if (!vn::files::ReplaceFileContents(file, *bytes, &error, false)) {
        fileFailed_ = true;
        return {};
    }
    status = "Completed";
    return file;
}

} // namespace drawing
