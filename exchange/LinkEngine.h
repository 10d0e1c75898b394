#pragma once
// What the import window does through the data-transfer engine (TrimLink.h):
// fetch a job file from a field controller, send the displayed surface model to
// it as triangles, and name the engine's version. With the engine absent (always
// on Linux unless a factory is installed) the fetch answers "", the upload says
// the engine is not there, and the version is "Not Detected".
#include <cstdint>
#include <functional>
#include <string>

namespace cadengine {
class Document;
}

namespace vn::exchange {

// The import window's members that use the engine (frmImport::isGeodiJOBfile,
// FetchFromLinkEngine and LinkEngineDetails) are declared with the window.
//   isGeodiJOBfile: the file exists, has bytes and its first line has "=" among
//     its first four characters (label, "=", value). Error 1613.
//   FetchFromLinkEngine: receives a file into the downloads folder; the path to
//     import, "" when nothing was received. A received file whose job twin lies
//     in "JOBS/" beside it (or whose ".are" twin is a job) is replaced by that
//     job. Error 1612.
//   LinkEngineDetails: "TrimLink Version <major>.<minor> Build <build>.<revision>",
//     or "Not Detected" for an absent engine or any failure; never raises.

// The folder fetched files arrive in: "<data folder>/Downloads/", the data
// folder being [FOLDERS] MYDATA or the data root.
std::string DownloadsFolder();

// The surface upload's access to the drawing: the displayed model captured as
// 3D faces on "$DTM-ON" and "$DTM-OFF", and the capture erased again.
struct SurfaceCapture {
    std::function<void()> capture;
    std::function<void()> erase;
};

// Sends every 3D face of the drawing whose layer name has no "OFF" (any case)
// as one surface named "<project title>-DTM"; reports by message box. The
// reason when nothing was sent (no engine, a connection or upload the engine
// refused), "" when the surface was uploaded. Errors pass to the caller.
std::string UploadSurface(cadengine::Document& drawing, const SurfaceCapture& capture,
                          const std::string& downloadsFolder, const std::string& projectFile);

} // namespace vn::exchange
