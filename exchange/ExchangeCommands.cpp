#include "ExchangeCommands.h"

#include "AppGlobals.h"
#include "ImportSequence.h"
#include "LinkEngine.h"
#include "cad/CADctrl.h"

namespace vn::exchange {

namespace {

// The layers of a captured surface display, erased after the upload.
constexpr const char* kCaptureLayers[] = {"$DTM-ON", "$DTM-OFF", "$DTM-CONTOUR-MAJ", "$DTM-CONTOUR-MIN"};

void ExportSurface() {
    CADctrl* cad = vn::App().pCAD;
    cadengine::Document* drawing = cad && cad->GetVD() ? cad->GetVD()->Engine() : nullptr;
    if (!drawing) return;
    SurfaceCapture capture;
    capture.erase = [cad] {
        for (const char* layer : kCaptureLayers) cad->EraseLayer(layer);
    };
    UploadSurface(*drawing, capture, DownloadsFolder(), vn::App().strProjectFile);
}

} // namespace

void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import) {
    table.Register("import", vn::UndoClass::Reset, [&import](const std::string& argument) {
        std::string path = argument;
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        import.ImportSurvey(path);
    });
    table.Register("exportsurface", vn::UndoClass::NoUndo, [](const std::string&) { ExportSurface(); });
}

} // namespace vn::exchange
