#include "DrawingCommands.h"

#include <filesystem>

#include "AppGlobals.h"
#include "SurveyDrawing.h"
#include "VbNumber.h"
#include "VnError.h"
#include "frmGrids.h"
#include "frmReprocess.h"
#include "survey/hosts/ShellServices.h"

namespace drawing {

namespace {

// Wizard modes of the keywords.
constexpr int kRebuildFromRaw = 2, kRedrawFromFeatures = 3;

void Feedback(const std::string& line) {
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(line);
}

bool ElevationDefined() {
    std::error_code ec;
    const std::string file = vn::App().strWorkFolder + "/Elvation.ELD";
    return std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

// The wizard preset by the mode and run with its choices; a number as the
// argument runs those stage flags instead.
void RunReprocess(SurveyDrawing& drawing, int mode, const std::string& argument) {
    ReprocessStage stage;
    if (!argument.empty()) {
        const std::optional<double> flags = vb::ParseNumber(argument);
        if (!flags || *flags < 0) vn::Raise(5, "Not a set of reprocess stages: " + argument);
        return drawing.Reprocess(static_cast<std::int32_t>(*flags), stage);
    }
    frmReprocess wizard;
    wizard.elevationOffered = ElevationDefined();
    wizard.Configure(mode, drawing.Walk().Rows().Feat().SelectedRows());
    wizard.Go([&] { drawing.RemoveSelectedCAD(); },
              [&](std::int32_t flags) { drawing.Reprocess(flags, stage); });
}

} // namespace

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing) {
    table.Register("reprocess", vn::UndoClass::Reset, [&drawing](const std::string& argument) {
        RunReprocess(drawing, kRebuildFromRaw, argument);
    });
    table.Register("rebuild", vn::UndoClass::Reset, [&drawing](const std::string& argument) {
        RunReprocess(drawing, kRedrawFromFeatures, argument);
    });
    table.Register("tri", vn::UndoClass::Reset, [&drawing](const std::string&) {
        const std::string dump = drawing.Dump().BatchTriangulationPreparation();
        Feedback(dump.empty() ? "No points to triangulate" : "Triangulation dump written: " + dump);
    });
    table.Register("dh", vn::UndoClass::Undoable,
                   [&drawing](const std::string&) { drawing.Depends().LoadDependHelp(); });
}

} // namespace drawing
