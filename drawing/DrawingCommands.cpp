#include "DrawingCommands.h"

#include <filesystem>

#include "AppGlobals.h"
#include "SurveyDrawing.h"
#include "VbNumber.h"
#include "VnError.h"
#include "frmChainSyms.h"
#include "frmGrids.h"
#include "frmReprocess.h"

namespace drawing {

namespace {

// Wizard modes of the keywords.
constexpr int kRebuildFromRaw = 2, kRedrawFromFeatures = 3;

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

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// "ptbetween <symbol> [<master> [<align>]]": with the strings given the symbols
// are placed at once; otherwise the window opens (headless: a line says what is missing).
void ChainSymbols(SurveyDrawing& drawing, const ChainSymbolsWindow& window, const std::string& argument) {
    const std::vector<std::string> words = Words(argument);
    auto form =
        std::make_shared<frmChainSyms>(drawing.Walk().Rows().Grids(), drawing.Cad(),
                                       ChainSymsHooks{{}, drawing.ToSurvey().Hooks().modelLevel, {}, {}, {}});
    form->txtSym = words.empty() ? "+" : words[0];
    form->Form_Activate();
    if (words.size() > 1) {
        form->txtMaster = words[1];
        if (words.size() > 2) form->txtAlign = words[2];
        form->btnGo_Click();
        form->Form_Unload();
    } else if (window) {
        window(form);
    } else {
        form->Form_Unload();
        drawing.Walk().Report("ptbetween: give the master string id (and the align string id)");
    }
}

} // namespace

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing,
                             ChainSymbolsWindow chainSymbols) {
    table.Register("ptbetween", vn::UndoClass::Undoable,
                   [&drawing, chainSymbols](const std::string& argument) {
                       ChainSymbols(drawing, chainSymbols, argument);
                   });
    table.Register("reprocess", vn::UndoClass::Reset, [&drawing](const std::string& argument) {
        RunReprocess(drawing, kRebuildFromRaw, argument);
    });
    table.Register("rebuild", vn::UndoClass::Reset, [&drawing](const std::string& argument) {
        RunReprocess(drawing, kRedrawFromFeatures, argument);
    });
    table.Register("dh", vn::UndoClass::Undoable,
                   [&drawing](const std::string&) { drawing.Depends().LoadDependHelp(); });
    table.Register("loadcad", vn::UndoClass::Reset,
                   [&drawing](const std::string&) { drawing.ToSurvey().loadCADasFeatures(true); });
    table.Register("txtto3d", vn::UndoClass::Undoable,
                   [&drawing](const std::string&) { drawing.ToSurvey().textto3D(); });
    table.Register("cadto3d", vn::UndoClass::Undoable,
                   [&drawing](const std::string&) { drawing.ToSurvey().drapeCADoverDTM(); });
}

} // namespace drawing
