#include "ExchangeCommands.h"

#include "ExportSupport.h"
#include "ImportSequence.h"
#include "LinkEngine.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmExports.h"

namespace vn::exchange {

namespace {

// The layers of a captured surface display, erased after the upload.
constexpr const char* kCaptureLayers[] = {"$DTM-ON", "$DTM-OFF", "$DTM-CONTOUR-MAJ", "$DTM-CONTOUR-MIN"};

cadengine::Document* DrawingOf(CadEntitiesPort& cad) {
    return cad.GetVD() ? cad.GetVD()->Engine() : nullptr;
}

// A surface that was not sent fails the command (the upload has said why).
void ExportSurface(CadEntitiesPort& cad) {
    cadengine::Document* drawing = DrawingOf(cad);
    if (!drawing)
        vn::RefuseInput("There is no drawing to send the surface from", vn::kInputRefused, "exportsurface");
    SurfaceCapture capture;
    capture.erase = [&cad] {
        for (const char* layer : kCaptureLayers) cad.Layers().EraseLayer(layer);
    };
    if (const std::string why = UploadSurface(*drawing, capture, DownloadsFolder(), vn::App().strProjectFile);
        !why.empty())
        throw vn::CommandRefused(vn::kInputRefused, why, "exportsurface");
}

} // namespace

void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import, CadEntitiesPort& cad,
                              std::function<void(const std::string& argument)> printData,
                              GenioTargetDialog genioTarget) {
    table.Register("import",
                   [&import](const std::string& argument) { import.ImportSurvey(Unquoted(argument)); });
    table.Register("exportsurface", [&cad](const std::string&) { ExportSurface(cad); });
    // The exports run on a fresh export window each time; the target is chosen
    // (an argument names it, as scripts do).
    auto exportCommand = [&table, &cad, genioTarget](const char* keyword,
                                                     void (frmExports::*run)(std::string)) {
        table.Register(keyword, [run, &cad, genioTarget](const std::string& argument) {
            if (frmGrids* grids = vn::App().pGrids) {
                ExportServices services;
                services.chooseGenioTarget = genioTarget;
                services.drawing = [&cad] { return DrawingOf(cad); };
                frmExports exports(*grids, services);
                (exports.*run)(Unquoted(argument));
            }
        });
    };
    exportCommand("exportxyz", &frmExports::SaveXYZ);
    exportCommand("exportraw", &frmExports::ExportRaw);
    exportCommand("exportgenio", &frmExports::SaveGENIO);
    if (printData)
        table.Register("printdata",
                       [printData](const std::string& argument) { printData(Unquoted(argument)); });
}

} // namespace vn::exchange
