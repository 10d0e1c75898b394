/*
 * Fetches a job file through the data-transfer engine and sends a drawing's 3D faces to it as one
 * surface. Each exchange creates its own engine object, which must connect before anything else is
 * asked of it and is released on return. A fetch passes the received path through a search for a
 * job twin that may take its place. An upload captures the model, gathers the faces with their
 * extents and count, announces these, and then sends the triangles. An absent engine is an
 * ordinary result here, not an error.
 */
#include "LinkEngine.h"

#include "TrimLink.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "frmImport.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace vn::exchange {

namespace {

constexpr const char* kApplicationName = "Varnel5";
constexpr const char* kNotDetected = "Not Detected";
// Starting extents of the upload: any face's corner replaces them.
constexpr double kLeastStart = 9999999;
constexpr double kGreatestStart = -9999999;

// The dot is sought in the file name alone, so a dot in a folder name is not taken for an
// extension: "a.b/job" with "JOB" becomes "a.b/job.JOB", and "x/job.raw" becomes "x/job.JOB".
std::string WithExtension(const std::string& path, const std::string& extension) {
    const std::string name = Qivutils::GetFileName(path);
    const std::size_t dot = name.rfind('.');
    const std::string stem =
        path.substr(0, path.size() - name.size()) + (dot == std::string::npos ? name : name.substr(0, dot));
    return stem + "." + extension;
}

// The job that a received file stands for, or the received path itself.
std::string JobForReceived(const std::string& received) {
    const std::string jobInJobs =
        Qivutils::GetFolder(received) + "/JOBS/" + Qivutils::GetFileTitle(received) + ".JOB";
    if (frmImport::isGeodiJOBfile(jobInJobs)) {
        const std::string target = WithExtension(received, "JOB");
        // The received file goes first because target can be the same path, when the file arrived
        // with the extension JOB; deleting it after the copy would then delete the job.
        Qivutils::DeleteFiles(received);
        Qivutils::CopyFiles(jobInJobs, target);
        Qivutils::DeleteFiles(jobInJobs);
        return target;
    }
    const std::string areTwin = WithExtension(received, "are");
    if (frmImport::isGeodiJOBfile(areTwin)) {
        Qivutils::DeleteFiles(received);
        return areTwin;
    }
    return received;
}

// "OFF" counts anywhere in the layer name, so a layer called "Office" is left out just as
// "$DTM-OFF" is.
bool IsUploadedFace(const cadengine::Entity& entity) {
    if (entity.Kind() != cadengine::EntityKind::Face3D) return false;
    std::string layer = entity.layer;
    std::transform(layer.begin(), layer.end(), layer.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return layer.find("OFF") == std::string::npos;
}

// Corners are sent with y before x: a point (100, 200, 5) becomes {200, 100, 5}. The extents given
// to BeginSurface keep the x values first.
TrimLinkCorner CornerOf(const cadengine::Point3& p) {
    return {p.y, p.x, p.z};
}

void Say(const std::string& text) {
    VN5::ShowMessage(text, vb::OKOnly, vn::kProgramTitle);
}

} // namespace

std::string DownloadsFolder() {
    std::string data = VN5::VN5GetINI("FOLDERS", "MYDATA");
    if (data.empty()) data = vn::App().strMyData;
    return data + "/Downloads/";
}

// Only the start of the first line is tested: "50=ABC" passes, while "12345=1" fails because its
// "=" is the sixth character.
bool frmImport::isGeodiJOBfile(const std::string& path) {
    return vn::Guarded("isGeodiJOBfile", 1613, [&] {
        if (!Qivutils::FileHasData(path)) return false;
        std::ifstream in(Qivutils::ResolveFileName(path), std::ios::binary);
        std::string line;
        std::getline(in, line);
        return line.substr(0, 4).find('=') != std::string::npos;
    });
}

std::string frmImport::FetchFromLinkEngine(std::int64_t ownerWindow, const std::string& downloadsFolder) {
    return vn::Guarded("FetchFromLinkEngine", 1612, [&] {
        std::unique_ptr<TrimLink> engine = CreateTrimLink();
        if (!engine) return std::string();
        if (engine->Connect(ownerWindow, TrimLinkKind::Fetch, downloadsFolder, kApplicationName, 0) == 0)
            return std::string();
        std::string received;
        if (engine->GetFile(received) == 0) return std::string();
        // A received path without data is handed back as it is, before the twin search can delete
        // or replace anything.
        if (!Qivutils::FileHasData(received)) return received;
        return JobForReceived(received);
    });
}

std::string frmImport::LinkEngineDetails() {
    try {
        std::unique_ptr<TrimLink> engine = CreateTrimLink();
        if (!engine) return kNotDetected;
        std::int32_t major = 0, minor = 0, build = 0, revision = 0;
        engine->GetVersion(major, minor, build, revision);
        return "TrimLink Version " + std::to_string(major) + "." + std::to_string(minor) + " Build " +
               std::to_string(build) + "." + std::to_string(revision);
    } catch (...) {
        return kNotDetected;
    }
}

std::string UploadSurface(cadengine::Document& drawing, const SurfaceCapture& capture,
                          const std::string& downloadsFolder, const std::string& projectFile) {
    // Failures are both shown and returned, so the caller need not show the reason again.
    const auto fail = [](const std::string& why) {
        Say(why);
        return why;
    };
    std::unique_ptr<TrimLink> engine = CreateTrimLink();
    if (!engine)
        return fail(
            "The data-transfer engine is not installed: the surface cannot be sent to a field controller.");
    if (engine->Connect(0, TrimLinkKind::SurfaceOrRoad, downloadsFolder, kApplicationName, 3) !=
        kTrimLinkSuccess)
        return fail("TL err1");
    // The capture waits until the connection stands, so a refused connection leaves the drawing
    // untouched. Each return below this point must call erase first.
    if (capture.capture) capture.capture();
    std::vector<const cadengine::Face3DEntity*> faces;
    double leastE = kLeastStart, leastN = kLeastStart, greatestE = kGreatestStart, greatestN = kGreatestStart;
    for (const auto& entity : drawing.Model().entities) {
        if (!entity || !IsUploadedFace(*entity)) continue;
        const auto* face = cadengine::As<cadengine::Face3DEntity>(entity.get());
        faces.push_back(face);
        // Corners 0 to 2 are measured because those are the three that AddTriangle sends.
        for (int i = 0; i < 3; ++i) {
            leastE = std::min(leastE, face->corners[i].x);
            greatestE = std::max(greatestE, face->corners[i].x);
            leastN = std::min(leastN, face->corners[i].y);
            greatestN = std::max(greatestN, face->corners[i].y);
        }
    }
    const std::string title = projectFile.empty() ? std::string() : Qivutils::GetFileTitle(projectFile);
    const auto count = static_cast<std::int32_t>(faces.size());
    if (engine->BeginSurface(title + "-DTM", leastE, greatestE, leastN, greatestN, count) !=
        kTrimLinkSuccess) {
        if (capture.erase) capture.erase();
        return fail("TL err2");
    }
    for (const cadengine::Face3DEntity* face : faces)
        engine->AddTriangle(CornerOf(face->corners[0]), CornerOf(face->corners[1]),
                            CornerOf(face->corners[2]));
    // The faces vector only points into the drawing's entities, so the capture may be erased only
    // once the last triangle has been sent.
    if (capture.erase) capture.erase();
    // The outcome is kept so that CloseSurface runs whether or not the engine took the surface.
    const bool uploaded = engine->EndSurface() != 0;
    engine->CloseSurface();
    if (!uploaded) return fail("The data-transfer engine did not take the surface");
    Say("Surface (" + std::to_string(count) + " Triangles) uploaded correctly");
    return {};
}

} // namespace vn::exchange
