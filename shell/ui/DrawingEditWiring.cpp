#include "DrawingEditWiring.h"
#include "ShellWindowsWiring.h"
#include "StyleBoxes.h"

#include "DrawingPicture.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/InteractiveCommands.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/frmGeneral.h"
#include "core/hosts/ShellServices.h"
#include "core/ui/InputBox.h"
#include "core/ui/frmGeneralView.h"
#include "drawing/ReprocessStages.h"
#include "frmAlphaView.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entity.h"
#include "platform/cadengine/SelectionSet.h"
#include "platform/ui/Cp1252.h"
#include "shell/ClickModes.h"
#include "shell/DrawingToolbar.h"
#include "shell/ProjectLifecycle.h"
#include "shell/ReservedCommands.h"
#include "shell/frmAlpha.h"
#include "shell/frmStatus.h"
#include "survey/FieldOrder.h"
#include "survey/SelectedShots.h"
#include "survey/SurveyPointEdits.h"
#include "survey/frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <QApplication>
#include <QClipboard>
#include <optional>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vn::shell {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What the drawing edits share.
class Context {
public:
    Context(frmAlpha& alpha, frmGrids& grids, cad::CADctrlWidget& cad, frmAlphaView* window,
            std::shared_ptr<ClickModes> clicks)
        : alpha_(alpha), grids_(grids), cad_(cad), input_(cad.Control()), window_(window),
          clicks_(std::move(clicks)), toolbar(cad.Control(), clicks_->State, alpha.Layout) {
        toolbar.feedback = [this](const std::string& line) { Tell(line); };
        toolbar.toolStatesChanged = [this] {
            if (alpha_.toolStatesChanged) alpha_.toolStatesChanged();
        };
        WireErase();
        WireStyleBoxes(cad_, toolbar, window_);
        // The paper-space tool shows whether the drawing is on a layout.
        cad_.Control().PaperSpace().paperToolChanged = [this](bool paper) {
            if (Tool* tool = alpha_.Layout.findtool("toolpaper")) tool->ticked = paper;
            toolbar.toolStatesChanged();
        };
    }

    void Tell(const std::string& line) { alpha_.Status().AddFeedBack(line); }

    // ---- paper space ----
    void SetPaperSpace(const std::string& name) {
        const std::string layout = vb::Trim(name);
        if (!cad_.Control().Drawing().Tables().SetActiveLayout(layout))
            return Tell("The drawing has no layout \"" + layout + "\"; nothing changed");
        if (Tool* paper = alpha_.Layout.findtool("toolpaper")) paper->ticked = Upper(layout) != "MODEL";
        toolbar.toolStatesChanged();
        cad_.Control().Regen();
    }
    void TogglePaperSpace() {
        Tool* paper = alpha_.Layout.findtool("toolpaper");
        if (paper && paper->ticked) return SetPaperSpace("Model");
        const auto& layouts = cad_.Control().Drawing().Tables().Layouts();
        for (size_t i = layouts.Count(); i-- > 0;)
            if (Upper(layouts.Item(i).name) != "MODEL") return SetPaperSpace(layouts.Item(i).name);
        Tell("The drawing has no paper-space layout yet; add a title block first");
    }
    // The drop-down follows the drawing's layouts.
    void SyncPaperSpaces() {
        toolbar.AddPaperSpaceDropDown("", false);
        const auto& layouts = cad_.Control().Drawing().Tables().Layouts();
        for (size_t i = 0; i < layouts.Count(); ++i)
            if (Upper(layouts.Item(i).name) != "MODEL")
                toolbar.AddPaperSpaceDropDown(layouts.Item(i).name, false);
    }

    // ---- move, erase, keep and unerase (the right-click menu) ----
    void WireErase() {
        // The drawing's own erase and unerase of survey data take the shots
        // the user picked, as the menu's do.
        cad_.eraseSurveyEntities = [this](const std::vector<std::string>&) {
            survey::EraseSurveyPoints(grids_, PickedShots());
        };
        cad_.uneraseSurveyRows = [this] {
            return survey::UneraseSurveyRows(grids_, PickedShots(survey::ErasedPoints::Taken));
        };
        // The Delete key erases as the menu's "Erase" does.
        alpha_.mnuErase_Click = [this] { mnuErase_Click(); };
        // A layout made by a title block joins the layout drop-down.
        cad_.Control().PaperSpace().addPaperSpaceDropDown = [this](const std::string& name) {
            return toolbar.AddPaperSpaceDropDown(name, true);
        };
        clicks_->editMenuEntries = [this] { return EditMenuEntries(); };
    }
    // The shots the survey edits act on: the survey points the drawing shows
    // selected, whatever rows a command left selected in the grids.
    std::vector<survey::SelectedShot> PickedShots(survey::ErasedPoints erased = survey::ErasedPoints::Left) {
        return survey::SelectedShots(grids_.gridRAW, grids_.gridFeat, cad_.Control().Selection(), erased);
    }
    bool CadMode() const { return clicks_->ClickMode == kCadSelect; }
    // A right-click edit made outside any command: an undo entry of its own
    // under its caption, counted as a change of the project as a command is.
    // An edit of the right-click menu; the survey properties pane then shows
    // its point as the edit left it (moved, say).
    void Bracketed(const std::string& caption, const std::function<void()>& edit) {
        grids_.outsideEdit(caption, [&] { vn::GuardedEvent(caption.c_str(), edit); });
        if (vn::App().pShell) vn::App().pShell->RefreshSurveyProperties();
    }
    static bool Italic(OrlithGrid& grid, int row) {
        if (row < 1 || row >= grid.Rows()) return false;
        const vn::grid::CellProps* props = grid.VSFlexgrid().CellPropsAt(row, 0);
        return props && props->italic;
    }
    std::vector<MenuEntry> EditMenuEntries() {
        const std::string type = cad_.Control().Selection().GetSelectionInfo("TYPE");
        const bool selected = vb::Val(cad_.Control().Selection().GetSelectionInfo("COUNT")) > 0;
        const bool erased =
            Italic(grids_.gridFeat, grids_.gridFeat.Row()) || Italic(grids_.gridRAW, grids_.gridRAW.Row());
        return {
            {"&Move", true, [this] { mnuMove_Click(); }, {}},
            {"Scale && Rotate", type == "VDINSERT", [this] { mnuSymScaleRot_Click(); }, {}},
            {"Resize",
             type == "VDIMAGE",
             [this] { Bracketed("Resize Image", [this] { input_.USERResizeImage(); }); },
             {}},
            // The selected text moved at once; after a move the next click on a
            // text goes on with the loop.
            {"Text Mo&ve Loop",
             type == "VDTEXT",
             [this] { Bracketed("Move Text", [this] { clicks_->SpecialTextMoveLoop(); }); },
             {}},
            {"Te&xt Edit",
             type == "VDTEXT" || type == "VDINSERT",
             [this] { Bracketed("Edit Text", [this] { input_.EditText(true); }); },
             {}},
            {"&Erase",
             true,
             [this] {
                 if (vb::Val(cad_.Control().Selection().GetSelectionInfo("COUNT")) <= 0)
                     vn::RefuseNothingGiven("Nothing is selected; nothing was erased");
                 Bracketed("erase", [this] { mnuErase_Click(); });
             },
             {}},
            // Keep from the menu is an undo step of its own, under "qkeep" whose work
            // it is, listed as the entry the user chose ("Undo Keep"); its
            // refusals are made before the step opens.
            {"&Keep",
             selected,
             [this] {
                 const std::vector<survey::SelectedShot> kept = ShotsToKeepOrRefuse();
                 Bracketed("qkeep", [this, &kept] {
                     alpha_.Undo().CaptionRunningEntry("Keep");
                     KeepShots(kept);
                 });
             },
             {}},
            {"&Unerase", erased, [this] { Bracketed("Unerase", [this] { mnuUnerase_Click(); }); }, {}},
            // The pattern line style laid along the selected polylines.
            {"&Test Fancy Style",
             true,
             [this] { Bracketed("Make Fancy", [this] { cad_.Control().Styles().MakeFancy(); }); },
             {}},
            {"CAD P&olyedit",
             type == "VDPOLYLINE",
             [this] { Bracketed("PolyLine Edit", [this] { alpha_.RunCommand("polyedit"); }); },
             {}},
            {"E&xplode",
             type == "VDINSERT",
             [this] {
                 Bracketed("Explode", [this] { cad_.Control().Selection().doSelectionFunction(3, ""); });
             },
             {}},
            {"&Paper Space",
             OnSheetOutline(),
             [this] { SetPaperSpace(cad_.Control().Selection().GetSelectionInfo("TAG")); },
             {}},
            PlotGridEntry(),
            {"Delete Layout", OnSheetOutline(), [this] { mnuDeleteLayout_Click(); }, {}},
            {"User Variables",
             !cad_.Control().Selection().GetSelectionInfo("PAPERSPACE").empty(),
             [this] {
                 cad_.Control().PaperSpace().ShowUserVariables();
                 cad_.Control().Regen();
             },
             {}},
            {"Activate &ViewPort", type == "VDVIEWPORT", [this] { ViewportQuery("ACTIVATEVP"); }, {}},
            PropertiesEntry(),
            {"De-activate &ViewPort",
             !cad_.Control().Selection().GetSelectionInfo("ACTIVEVIEW").empty(),
             [this] { ViewportQuery("CLEARVP"); },
             {}},
        };
    }
    // A title block's sheet outline: the selection's layer begins with
    // "$TBOUTLINE" (the outlines lie on "$TBOUTLINE-<layout>" layers).
    bool OnSheetOutline() {
        return Upper(cad_.Control().Selection().GetSelectionInfo("LAYER")).rfind("$TBOUTLINE", 0) == 0;
    }
    // The layout of the selected sheet outline goes, with its outline (and
    // its plot grid first, when it has one).
    void mnuDeleteLayout_Click() {
        const std::string layout = cad_.Control().Selection().GetSelectionInfo("TAG");
        const std::string outline = cad_.Control().Selection().GetSelectionInfo("HANDLE");
        if (layout.empty() || vb::EqualsNoCase(layout, "Model"))
            return Tell("The selected outline names no layout; nothing deleted");
        Bracketed("Delete Layout", [&] {
            if (cad_.Control().Selection().GetSelectionInfo("HASPLOTGRID") == "True")
                cad_.Control().PlotGrid();
            if (vb::EqualsNoCase(cad_.Control().Drawing().ActiveLayout().name, layout))
                SetPaperSpace("Model");
            toolbar.RemovePaperSpaceDropDown(layout);
            if (!cad_.Control().Drawing().RemoveLayout(layout))
                Tell("The drawing has no layout \"" + layout + "\"");
            cad_.Control().DeletebyHandle(outline);
        });
        cad_.Control().Regen();
    }
    // "ACTIVATEVP" makes the selected viewport the active one, "CLEARVP" releases it.
    void ViewportQuery(const std::string& query) {
        cad_.Control().Selection().GetSelectionInfo(query);
        cad_.Control().Regen();
    }
    // The property pane, ticked while its band shows.
    MenuEntry PropertiesEntry() {
        MenuEntry entry{"CAD P&roperties", true, [this] {
                            if (cad_.showPropertyPane) cad_.showPropertyPane();
                        }};
        entry.checked = alpha_.Layout.GetBarVis("barProp");
        return entry;
    }
    // A sheet outline's plot grid, drawn or taken away again: the item shows
    // the grid's intervals and style and is ticked while the outline has one.
    MenuEntry PlotGridEntry() {
        MenuEntry entry{"Plot Grid",
                        false,
                        [this] { Bracketed("Add Plot Grid", [this] { cad_.Control().PlotGrid(); }); },
                        {}};
        entry.name = "Plot Grid";
        entry.shown = OnSheetOutline();
        if (!entry.shown) return entry;
        entry.caption = cad_.Control().PlotGridCaption();
        entry.checked = cad_.Control().Selection().GetSelectionInfo("HASPLOTGRID") == "True";
        return entry;
    }
    // The selected symbol dragged again for a new scale and rotation.
    void mnuSymScaleRot_Click() {
        Bracketed("Modify Symbol", [this] {
            std::string duplicate = "$$DUPLICATE$$";
            if (input_.USERSymbol(duplicate, "CAD", 0, false, false)) cad_.Control().Redraw();
        });
    }
    // In survey selection the one survey point the drawing shows selected
    // moves through its raw row; in CAD selection, or with no survey point
    // selected, the selection moves as drawing entities.
    void mnuMove_Click() {
        if (!CadMode()) {
            const std::vector<survey::SelectedShot> points = PickedShots();
            if (points.size() == 1) return SurveyMove(points.front().featureRow, points.front().handle);
            if (points.size() > 1)
                vn::RefuseInput("Move takes one survey point and " + std::to_string(points.size()) +
                                " are selected; nothing was moved");
        }
        std::vector<double> from, to;
        if (!cad_.Control().Selection().GetSelectionInsertionPoint(from))
            vn::RefuseNothingGiven("Nothing is selected; nothing was moved");
        from.resize(3);
        auto& input = static_cast<cad::ViewUtility&>(*input_.GetVDUtility());
        if (!input.GetPointFrom(from, "CAD Move To (Hit <Space> to Select From)", to) &&
            (input.LastExit() != cadengine::InputExit::SpaceKey ||
             !input_.getLine(from, to, "CAD Move From/To", 1, false)))
            vn::RefuseNothingGiven("No point was picked to move to; nothing was moved");
        Bracketed("Move",
                  [&] { cad_.Control().Selection().MoveSelection(to[0] - from[0], to[1] - from[1]); });
    }
    void SurveyMove(int row, const std::string& handle) {
        const std::string xyz = cad_.Control().GetXYZbyhandle(handle);
        std::vector<double> from{vb::Val(Qivutils::GetCommaField(0, xyz)),
                                 vb::Val(Qivutils::GetCommaField(1, xyz)),
                                 vb::Val(Qivutils::GetCommaField(2, xyz))};
        std::vector<double> to;
        if (!input_.GetVDUtility()->GetPointFrom(from, "SURVEY Move To", to))
            vn::RefuseNothingGiven("No point was picked to move to; nothing was moved");
        Bracketed("Move", [&] { survey::MoveSurveyPoint(grids_, row, to[0], to[1]); });
        cad_.Control().Redraw();
    }
    // The drawing's selection erased: as drawing entities in CAD select mode,
    // else the survey points picked as survey data. Rows a command left
    // selected in the grids are no part of what the user picked: they are
    // only unselected afterwards.
    void mnuErase_Click() {
        OrlithGrid& feat = grids_.gridFeat;
        const int current = feat.Row();
        if (CadMode()) {
            input_.USERerase(true);
        } else {
            // A section line the survey selection picked is a drawing entity.
            for (const cadengine::Entity* line : cad::ControlSelection::SectionLines(cad_.Control().Click()))
                cad_.Control().DeletebyHandle(line->HandleString());
            survey::EraseSurveyPoints(grids_, PickedShots());
            cad_.Control().Selection().SelectHandles({});
        }
        for (OrlithGrid* grid : {&grids_.gridFeat, &grids_.gridRAW})
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->IsSelected(r)) grid->SetIsSelected(r, false);
        if (current > 0 && current < feat.Rows()) feat.SetRow(current);
    }
    void mnuUnerase_Click() { survey::UneraseSurveyRows(grids_, PickedShots(survey::ErasedPoints::Taken)); }
    // "qkeep" and the right-click Keep: every live shot but those picked is
    // removed and the project built again from the raw grid. The grids change
    // inside whole-grid changes, so the run keeps the undo history: the keep
    // is one step of it, and its undo gives back the grids as they were. The
    // drawing keeps what is not the survey's.
    void mnuKeep_Click() { KeepShots(ShotsToKeepOrRefuse()); }
    // The shots to keep once the user confirmed; refuses when nothing would go.
    std::vector<survey::SelectedShot> ShotsToKeepOrRefuse() {
        std::vector<survey::SelectedShot> kept = PickedShots();
        int shots = 0;
        for (int row = 1; row < grids_.gridRAW.Rows(); ++row) shots += grids_.isRAWaXYZrow(row);
        if (kept.empty()) vn::RefuseNothingGiven("No shot is selected to keep; nothing was removed");
        if (std::ssize(kept) >= shots) vn::RefuseNothingGiven("Every shot is selected; nothing was removed");
        if (VN5::ShowMessage(
                "Warning! - This function Erases ALL 'None Selected Data' and Rebuilds from scratch",
                vb::YesNo) != vb::Yes)
            vn::RefuseNothingGiven("The warning was answered No; nothing was removed");
        return kept;
    }
    void KeepShots(const std::vector<survey::SelectedShot>& kept) {
        alpha_.CountChange();
        int removed = 0;
        {
            const WholeGridChange raw(grids_.gridRAW), tree(grids_.gridFeat), depends(grids_.gridDepends),
                featureDepends(grids_.gridFeatDepends);
            removed = survey::KeepSelectedShots(grids_, kept);
            if (DrawingGeneration* generation = grids_.Drawing()) {
                ReprocessStage stage;
                generation->Reprocess(drawing::RebuildFeatures | drawing::RedrawAll, stage);
            }
        }
        cad_.Control().MatchFeatGridSelection();
        Tell(std::to_string(removed) + " shots removed");
    }

    // ---- points aligned to a string ----
    // "ptalign": the string picked names the strings the selected points turn
    // to. Nothing turned (nothing selected, no string near, points drawn
    // without a symbol, the dialog cancelled) refuses the command saying why.
    void AlignPointsToString(const std::string& handle) {
        const auto node = grids_.GetFeatNodeByAnyChildHandle(handle);
        const std::string id = node ? grids_.mkStringId(node->Row(), false) : std::string();
        std::string& reply = vn::Core().strGeneralReply;
        frmGeneral dialog(reply, frmGeneralView::LabelMeasure());
        dialog.Form_Load();
        std::optional<survey::PointsAligned> aligned;
        std::string code;
        dialog.AlignSelectedpointsToString = [this, &aligned, &code](const std::string& typed) {
            code = typed;
            aligned = survey::AlignSelectedpointsToString(
                grids_, cad_.Control(), code, [this](const std::string& handle, const std::string& bearing) {
                    const cadengine::Entity* entity = cad_.Control().Drawing().FindByHandle(handle);
                    if (!entity || !cadengine::As<cadengine::InsertEntity>(entity)) return false;
                    cad_.Control().ChangeProperty(handle, "ORIEN", bearing, true);
                    return true;
                });
            clicks_->SetClickMode(kSurveySelect);
            cad_.Control().Redraw();
        };
        dialog.Configure(4, "", id);
        frmGeneralView::ShowModal(dialog, window_);
        if (!aligned) vn::RefuseNothingGiven("No feature was given to align to; nothing was turned");
        if (aligned->selected == 0) vn::RefuseNothingGiven("No point is selected; nothing was turned");
        if (aligned->near == 0)
            vn::RefuseNothingGiven("No selected point lies within 9.9 of a string of " + code +
                                   "; nothing was turned");
        if (aligned->turned == 0)
            vn::RefuseNothingGiven("The selected points near a string of " + code +
                                   " are drawn without a symbol; nothing was turned");
        Tell(std::to_string(aligned->turned) + " points aligned to " + code);
    }

    frmAlpha& alpha_;
    frmGrids& grids_;
    cad::CADctrlWidget& cad_;
    CadInputPort& input_; // the picks and the interactive drawing commands
    frmAlphaView* window_;
    std::shared_ptr<ClickModes> clicks_;
    DrawingToolbar toolbar;
};

// The survey points outside the corners selected, in the survey grids and the
// drawing; how many.
int SelectSurveyOutside(frmGrids& grids, CADctrl& cad, const std::string& corners) {
    grids.doSelect("WINDOW", corners, true);
    const int outside = grids.doSelect("INVERSE", "", true);
    cad.MatchFeatGridSelection();
    return outside;
}

// The steps of the CAD control's drawing edits that the survey grids and the
// main window take.
cad::DrawingEditHost EditHost(const std::shared_ptr<Context>& c) {
    cad::DrawingEditHost host;
    host.cadMode = [c] { return c->CadMode(); };
    host.enterCadMode = [c] { c->clicks_->SetClickMode(kCadSelect); };
    host.selectSurveyOutside = [c](const std::string& corners) {
        return SelectSurveyOutside(c->grids_, c->cad_.Control(), corners);
    };
    host.eraseSelection = [c] { c->mnuErase_Click(); };
    host.keepSelectedShots = [c] { c->mnuKeep_Click(); };
    host.alignPointsToString = [c](const std::string& handle) { c->AlignPointsToString(handle); };
    host.chooseProject = [c] { return c->alpha_.SelectFile("VN5", true, "VN5FILES"); };
    host.clipboardText = [c] { return c->alpha_.clipboardText ? c->alpha_.clipboardText() : std::string(); };
    host.setClipboardText = [](const std::string& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(vn::ui::ToQString(text));
    };
    host.savePicture = [c](const std::string& path, std::string& error) {
        return SaveDrawingPicture(c->cad_.Control().Drawing(), path, error);
    };
    host.imageSize = [](const std::string& path, int& width, int& height) {
        return cad::GetImageSize(path, width, height);
    };
    host.squareScreen = [c] {
        const int side = std::min(c->cad_.width(), c->cad_.height());
        c->cad_.resize(side, side);
    };
    return host;
}

} // namespace

cad::DrawingEditPorts WireDrawingEditMenus(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                           cad::CADctrlWidget& cad, frmAlphaView* window,
                                           std::shared_ptr<ClickModes> clicks) {
    auto c = std::make_shared<Context>(alpha, grids, cad, window, std::move(clicks));
    alpha.SetSnapMode = [c](const std::string& mode) { c->toolbar.SetSnapMode(mode); };
    c->SyncPaperSpaces();
    // The drop-down follows the layouts of every drawing opened.
    if (auto* lifecycle = dynamic_cast<ProjectLifecycle*>(alpha.Project())) {
        std::function<void()> previous = lifecycle->drawingReplaced;
        lifecycle->drawingReplaced = [previous, c] {
            if (previous) previous();
            c->SyncPaperSpaces();
        };
    }
    RegisterShellWindowCommands(table, alpha, cad, window, c->clicks_);
    CadInputPort& input = cad.Control();
    // A prompt cancelled leaves the edit's command without an undo entry,
    // unless the edit changed something after all.
    cad::DrawingEditPrompts prompts{[c](const std::string& prompt, std::string& value) {
                                        const bool answered = c->alpha_.Status().UserResponce(prompt, value);
                                        if (!answered) c->alpha_.Undo().CommandCancelled();
                                        return answered;
                                    },
                                    [c](const std::string& prompt, const std::string& proposed) {
                                        std::string text = proposed;
                                        std::string reply = VN5::myInputBox(prompt, text, false);
                                        if (reply.empty()) c->alpha_.Undo().CommandCancelled();
                                        return reply;
                                    },
                                    [c](const std::string& line) { c->Tell(line); }};
    cad::CurrentStyleBoxes boxes{[c](const std::string& name) { return c->toolbar.SetLayerBox(name); },
                                 [c](const std::string& name) { return c->toolbar.SetStyleBox(name); },
                                 [c](int index) { return c->toolbar.SetColorBox(index); }};
    return cad::DrawingEditPorts{cad.Control().Drawing(),
                                 cad.Control(),
                                 cad.Control().Selection(),
                                 cad.Control().Views(),
                                 input,
                                 [&cad](const std::string& name, bool deleteOriginals, bool withOrigin) {
                                     return cad.Control().CREATEsymboldef(name, deleteOriginals, withOrigin);
                                 },
                                 std::move(prompts),
                                 EditHost(c),
                                 std::move(boxes)};
}

} // namespace vn::shell
