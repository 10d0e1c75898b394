#include "ExchangeCommands.h"

#include "AppGlobals.h"
#include "ExportSupport.h"
#include "ImportSequence.h"
#include "LinkEngine.h"
#include "core/hosts/CADctrl.h"
#include "frmExports.h"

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

void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import,
                              std::function<void(const std::string& argument)> printData,
                              GenioTargetDialog genioTarget) {
    table.Register("import", vn::UndoClass::Reset,
                   [&import](const std::string& argument) { import.ImportSurvey(Unquoted(argument)); });
    table.Register("exportsurface", vn::UndoClass::NoUndo, [](const std::string&) { ExportSurface(); });
    // The exports run on a fresh export window each time; the target is chosen
    // (an argument names it, as scripts do).
    auto exportCommand = [&table, genioTarget](const char* keyword, void (frmExports::*run)(std::string)) {
        table.Register(keyword, vn::UndoClass::NoUndo, [run, genioTarget](const std::string& argument) {
            if (frmGrids* grids = vn::App().pGrids) {
                ExportServices services;
                services.chooseGenioTarget = genioTarget;
                frmExports exports(*grids, services);
                (exports.*run)(Unquoted(argument));
            }
        });
    };
    exportCommand("exportxyz", &frmExports::SaveXYZ);
    exportCommand("exportraw", &frmExports::ExportRaw);
    exportCommand("exportgenio", &frmExports::SaveGENIO);
    if (printData)
        table.Register("printdata", vn::UndoClass::NoUndo,
                       [printData](const std::string& argument) { printData(Unquoted(argument)); });
}

} // namespace vn::exchange
