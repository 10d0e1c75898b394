#include "DrawingCommands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "SurveyDrawing.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmChainSyms.h"
#include "frmReprocess.h"
#include "platform/cadengine/Document.h"
#include "survey/FieldOrder.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

// Wizard modes of the keywords and of the computations.
constexpr int kAfterComputations = 1, kRebuildFromRaw = 2, kRedrawFromFeatures = 3;
// Every stage bit (1023): larger numbers are no stage set.
constexpr double kAllStages = 1023;

bool ElevationDefined() {
    std::error_code ec;
    const std::string file = vn::App().strWorkFolder + "/Elvation.ELD";
    return std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

// Whether a live coded shot of the raw grid has no point in the feature tree.
bool ShotsLackFeatures(frmGrids& grids) {
    const int rawCol = FieldOrder.FeatRaw, codeCol = grids.gridRAW.Columns().Index("4");
    if (rawCol < 0 || codeCol < 0) return false;
    const vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    std::vector<bool> drawn(static_cast<std::size_t>(std::max(raw.Rows(), 0)), false); // by raw row
    const vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.Outline().Level(row) == 3)
            if (const int shot = vb::ClampedInt(vb::Val(feat.TextView(row, rawCol)));
                shot > 0 && shot < raw.Rows())
                drawn[static_cast<std::size_t>(shot)] = true;
    std::string_view code; // carried down to the rows without one of their own
    for (int row = 1; row < raw.Rows(); ++row) {
        if (!raw.TextView(row, codeCol).empty()) code = raw.TextView(row, codeCol);
        if (!code.empty() && !drawn[static_cast<std::size_t>(row)] && grids.isRAWaXYZrow(row)) return true;
    }
    return false;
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

// The stages run as the user's run; with selected, the drawing of the
// selected feature rows is deleted first, under the same roll-back.
void RunChoices(SurveyDrawing& drawing, std::int32_t stages, bool selected) {
    ReprocessStage stage;
    SurveyDrawing::UserRun run;
    if (selected) run.first = [&] { drawing.RemoveSelectedCAD(); };
    drawing.Reprocess(stages, stage, run);
}

// "reprocess <stages> [selected]".
void RunStages(SurveyDrawing& drawing, const std::vector<std::string>& words, const std::string& argument) {
    const std::optional<double> flags = vb::ParseNumber(words[0]);
    const bool selected = words.size() == 2 && vb::EqualsNoCase(words[1], "selected");
    if (!flags || *flags < 0 || *flags != std::floor(*flags) || *flags > kAllStages ||
        (words.size() > 1 && !selected))
        vn::RefuseInput("Not a set of reprocess stages: \"" + argument +
                        "\" (a whole number from 0 to 1023, then \"selected\" or nothing)");
    RunChoices(drawing, static_cast<std::int32_t>(*flags), selected);
}

std::shared_ptr<frmReprocess> PresetWizard(SurveyDrawing& drawing, int mode) {
    auto wizard = std::make_shared<frmReprocess>();
    wizard->elevationOffered = ElevationDefined();
    wizard->Configure(mode, drawing.Walk().Rows().Feat().Selection().SelectedRows());
    return wizard;
}

// The wizard preset by the mode: shown when there is a window, its preset
// choices run at once when not; stage flags as the argument run those instead.
void RunReprocess(SurveyDrawing& drawing, const DrawingCommandWindows& windows, int mode,
                  const std::string& argument) {
    if (const std::vector<std::string> words = Words(argument); !words.empty())
        return RunStages(drawing, words, argument);
    auto wizard = PresetWizard(drawing, mode);
    if (windows.reprocessWizard) return windows.reprocessWizard(wizard);
    RunChoices(drawing, wizard->Stages(), wizard->chkSelected);
}

// "ptbetween <symbol> [<master> [<align>]]": with the strings given the symbols
// are placed at once; otherwise the window opens (headless: a line says what is missing).
void ChainSymbols(SurveyDrawing& drawing, const DrawingCommandWindows& windows, const std::string& argument) {
    const std::vector<std::string> words = Words(argument);
    const ChainSymbolsWindow& window = windows.chainSymbols;
    auto form = std::make_shared<frmChainSyms>(
        drawing.Walk().Rows().Grids(), drawing.Entities(), drawing.Input(),
        ChainSymsHooks{windows.setClickMode, drawing.ToSurvey().Hooks().modelLevel, {}, {}, {}});
    form->txtSym = words.empty() ? "+" : words[0];
    form->Form_Activate();
    if (words.size() > 1) {
        form->txtMaster = words[1];
        if (words.size() > 2) form->txtAlign = words[2];
        const int placed = form->btnGo_Click();
        form->Form_Unload();
        // Nothing placed fails the command, with the reason the form gave (and showed).
        if (placed == 0)
            throw vn::CommandRefused(
                vn::kInputRefused,
                !form->lastProblem.empty()
                    ? form->lastProblem
                    : "No symbol was placed along " + form->txtMaster +
                          (form->txtAlign.empty()
                               ? std::string()
                               : ": no chainage of it meets " + form->txtAlign + " within 100 m"),
                "ptbetween");
    } else if (window) {
        window(form);
    } else {
        form->Form_Unload();
        vn::RefuseInput("no master string: give its id (and the align string's) after the symbol " +
                        form->txtSym);
    }
}

std::string Ask(const DrawingCommandWindows& windows, const std::string& prompt,
                const std::string& defaultText) {
    return windows.askText ? windows.askText(prompt, defaultText) : defaultText;
}

// Whether the feature grid holds a group of the feature.
bool HasFeatureGroup(const SurveyRows& rows, const std::string& feature) {
    for (int row = 1; row < rows.Feat().Rows(); ++row)
        if (rows.Feat().Outline().Level(row) == kGroupLevel && rows.FeatureOfGroup(row) == feature)
            return true;
    return false;
}

// "fr": the feature asked for is drawn again from its survey rows; none
// given, or one the survey does not hold, is refused. Its rows are selected
// to be drawn again: the user's selection is put back afterwards, so that no
// export takes the feature for the user's choice.
void RedrawFeature(SurveyDrawing& drawing, const DrawingCommandWindows& windows) {
    const std::string feature = vb::Trim(Ask(windows, "Enter Feature to Remove", "TB"));
    if (feature.empty()) vn::RefuseNothingGiven("No feature was given; nothing was drawn again");
    if (!HasFeatureGroup(drawing.Walk().Rows(), feature))
        vn::RefuseInput("The survey has no feature " + feature + "; nothing was drawn again");
    {
        frmGrids& grids = drawing.Walk().Rows().Grids();
        const KeptSelection kept(grids.gridRAW, grids.gridFeat, KeptSelection::RowsAdded{});
        drawing.RedoAllFeature(feature, "True");
    }
    drawing.Entities().Redraw();
    drawing.Walk().Report("Feature " + feature + " drawn again");
}

// "rc": the entity whose handle is asked for goes, with its dependants and masters.
void DeleteFeatureDrawing(SurveyDrawing& drawing, const DrawingCommandWindows& windows) {
    const std::string handle = vb::Trim(Ask(windows, "Enter Feature to Dete CAD", "1"));
    if (handle.empty()) vn::RefuseNothingGiven("No drawing handle was given; nothing was deleted");
    CADDocument* document = drawing.Entities().GetVD();
    if (!document || !document->Engine() || !document->Engine()->FindByHandle(handle))
        vn::RefuseInput("The drawing has no entity " + handle + "; nothing was deleted");
    drawing.Upkeep().DeleteFeatureCAD(handle);
    drawing.Entities().Redraw();
}

void RegisterUpkeepCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing,
                            const DrawingCommandWindows& windows) {
    table.Register("fr", [&drawing, windows](const std::string&) { RedrawFeature(drawing, windows); });
    table.Register("rc", [&drawing, windows](const std::string&) { DeleteFeatureDrawing(drawing, windows); });
    table.Register("ras", [&drawing](const std::string&) {
        if (drawing.Depends().Rows() == 0)
            vn::RefuseNothingGiven("The drawing holds no survey entities; nothing was removed");
        drawing.Upkeep().removeALLsurvey();
        drawing.Entities().Redraw();
    });
}

} // namespace

// The accepted computations wrote the stations back; the shots measured from
// them move only when the reprocess coordinates them again.
constexpr const char* kShotsNotMoved =
    "The stations were updated, but the shots measured from them were not coordinated again: the shots, "
    "the drawing and the surface still stand on the old stations.\n"
    "Run \"reprocess\" and answer \"Reprocess all Coordinates\" to move them.";

void ShowReprocessAfterComputations(SurveyDrawing& drawing, const DrawingCommandWindows& windows,
                                    const std::function<void(const std::string& line)>& runCommand) {
    // Shots imported without their features (an import stopped before it built
    // them) get them built from the raw rows; otherwise the features are drawn again.
    const int mode = ShotsLackFeatures(drawing.Walk().Rows().Grids()) ? kRebuildFromRaw : kAfterComputations;
    if (windows.reprocessWizard) {
        auto wizard = PresetWizard(drawing, mode);
        wizard->closedWithoutGo = kShotsNotMoved;
        return windows.reprocessWizard(wizard);
    }
    if (!runCommand) return RunReprocess(drawing, windows, mode, "");
    runCommand(PresetWizard(drawing, mode)->CommandLine());
}

void RegisterDrawingCommands(vn::CommandKeywordTable& table, SurveyDrawing& drawing,
                             DrawingCommandWindows windows) {
    table.Register("ptbetween", [&drawing, windows](const std::string& argument) {
        ChainSymbols(drawing, windows, argument);
    });
    table.Register("ptalong", [](const std::string&) {});
    RegisterUpkeepCommands(table, drawing, windows);
    table.Register("reprocess", [&drawing, windows](const std::string& argument) {
        RunReprocess(drawing, windows, kRebuildFromRaw, argument);
    });
    table.Register("rebuild", [&drawing, windows](const std::string& argument) {
        RunReprocess(drawing, windows, kRedrawFromFeatures, argument);
    });
    table.Register("parstr", [&drawing, ask = windows.featureAndOffsets](const std::string&) {
        drawing.Parallels().AddPStr(ask);
    });
    table.Register("dh", [&drawing](const std::string&) { drawing.Depends().LoadDependHelp(); });
    table.Register("loadcad", [&drawing](const std::string&) {
        if (drawing.ToSurvey().loadCADasFeatures(true) == 0)
            vn::RefuseNothingGiven("The survey's replacement was declined; nothing was loaded");
    });
    table.Register("txtto3d", [&drawing](const std::string&) {
        if (drawing.ToSurvey().textto3D() == 0)
            vn::RefuseNothingGiven("No text holds a number to turn into a point; nothing was added");
    });
    table.Register("cadto3d", [&drawing](const std::string&) { drawing.ToSurvey().drapeCADoverDTM(); });
}

} // namespace drawing
