#include "DrawingEditWiring.h"
#include "ShellWindowsWiring.h"
#include "StyleBoxes.h"

#include "AppGlobals.h"
#include "BlockFiles.h"
#include "CADctrlWidget.h"
#include "ClickModes.h"
#include "Cp1252.h"
#include "Document.h"
#include "DrawingEdits.h"
#include "DrawingFiles.h"
#include "DrawingPicture.h"
#include "Entity.h"
#include "FieldOrder.h"
#include "InputBox.h"
#include "InteractiveCommands.h"
#include "Messages.h"
#include "ProjectArchive.h"
#include "ProjectLifecycle.h"
#include "QivFiles.h"
#include "QivText.h"
#include "ReservedCommands.h"
#include "SettingsStore.h"
#include "SurveyPointEdits.h"
#include "VbNumber.h"
#include "VnError.h"
#include "frmAlpha.h"
#include "frmAlphaView.h"
#include "frmGeneral.h"
#include "frmGeneralView.h"
#include "frmGrids.h"
#include "frmStatus.h"
#include "survey/hosts/DrawingGeneration.h"

#include <QApplication>
#include <QClipboard>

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
        : alpha_(alpha), grids_(grids), cad_(cad), input_(cad), window_(window), clicks_(std::move(clicks)),
          edits(cad, clicks_->State, alpha.Layout) {
        edits.askLine = [this](const std::string& prompt, std::string& value) {
            return alpha_.Status().UserResponce(prompt, value);
        };
        edits.feedback = [this](const std::string& line) { Tell(line); };
        edits.toolStatesChanged = [this] {
            if (alpha_.toolStatesChanged) alpha_.toolStatesChanged();
        };
        WireErase();
        WireStyleBoxes(cad_, edits, window_);
        // The paper-space tool shows whether the drawing is on a layout.
        cad_.PaperSpace().paperToolChanged = [this](bool paper) {
            if (Tool* tool = alpha_.Layout.findtool("toolpaper")) tool->ticked = paper;
            edits.toolStatesChanged();
        };
    }

    void Tell(const std::string& line) { alpha_.Status().AddFeedBack(line); }

    // ---- toolbar boxes ----
    void SetLayer(const std::string& name) {
        if (name.empty()) return Tell("Current layer: " + edits.SetLayerBox(""));
        edits.SetLayerBox(name);
        cad_.Layers().SafeActiveLayer(name);
    }
    void SetColour(const std::string& argument) {
        if (argument.empty()) return Tell("Current colour: " + std::to_string(edits.SetColorBox(-1)));
        const std::optional<double> index = vb::ParseNumber(argument);
        if (!index || *index < 0 || *index > 256)
            return Tell("The colour is not an index from 0 to 256: \"" + argument + "\"; nothing changed");
        edits.SetColorBox(int(*index));
    }
    // The colour chosen by number (0 to 256, 256 by layer); empty or cancelled keeps it.
    void SetCurrentColor() {
        std::string index = std::to_string(edits.SetColorBox(-1));
        const std::string reply =
            VN5::myInputBox("Enter Colour Number (0 to 256, 256 By Layer)", index, false);
        if (!reply.empty()) SetColour(reply);
    }

    // ---- views ----
    void SquareScreen() {
        const int side = std::min(cad_.width(), cad_.height());
        cad_.resize(side, side);
    }
    // "1" hides and "0" shows the layers named "-Hide"; "A1" and "A0" the "-Text" layers.
    void ShowHiddenText(const std::string& argument) {
        const bool texts = !argument.empty() && (argument[0] == 'A' || argument[0] == 'a');
        const std::string flag = texts ? argument.substr(1) : argument;
        if (flag != "0" && flag != "1") return Tell("hiddenshow and annoshow take 1 (hide) or 0 (show)");
        const std::string marker = texts ? "-TEXT" : "-HIDE";
        int changed = 0;
        for (const auto& layer : cad_.Drawing().Layers())
            if (Upper(layer->name).find(marker) != std::string::npos) {
                layer->on = flag == "0";
                ++changed;
            }
        Tell(std::to_string(changed) + (flag == "0" ? " layers shown" : " layers hidden"));
        cad_.Regen();
    }
    // "1": every entity of every line-style drawing ("*.vdf" under the
    // line-style folder and its sub-folders) takes the colour by layer. The
    // drawings are changed in a scratch document: the project's drawing stays.
    void ResetLineStyleColours(const std::string& argument) {
        if (argument != "1") return;
        const std::string folder = vn::App().UserSettings.strLStylesFolder;
        std::error_code ec;
        int done = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || Upper(it->path().extension().string()) != ".VDF") continue;
            ResetColours(it->path().string());
            ++done;
        }
        Tell(std::to_string(done) + " line-style drawings set to colour by layer");
    }
    static void ResetColours(const std::string& path) {
        cadengine::Document doc;
        cadengine::OpenDrawing(doc, path);
        for (size_t i = 0; i < doc.Tables().Layouts().Count(); ++i)
            for (const auto& e : doc.Tables().Layouts().Item(i).entities)
                if (e) doc.Edit(*e, [](cadengine::Entity& x) { x.colour = cadengine::kColourByLayer; });
        cadengine::SaveDrawing(doc, path);
    }

    // ---- paper space ----
    void SetPaperSpace(const std::string& name) {
        const std::string layout = vb::Trim(name);
        if (!cad_.Drawing().Tables().SetActiveLayout(layout))
            return Tell("The drawing has no layout \"" + layout + "\"; nothing changed");
        if (Tool* paper = alpha_.Layout.findtool("toolpaper")) paper->ticked = Upper(layout) != "MODEL";
        edits.toolStatesChanged();
        cad_.Regen();
    }
    void TogglePaperSpace() {
        Tool* paper = alpha_.Layout.findtool("toolpaper");
        if (paper && paper->ticked) return SetPaperSpace("Model");
        const auto& layouts = cad_.Drawing().Tables().Layouts();
        for (size_t i = layouts.Count(); i-- > 0;)
            if (Upper(layouts.Item(i).name) != "MODEL") return SetPaperSpace(layouts.Item(i).name);
        Tell("The drawing has no paper-space layout yet; add a title block first");
    }
    // The drop-down follows the drawing's layouts.
    void SyncPaperSpaces() {
        edits.AddPaperSpaceDropDown("", false);
        const auto& layouts = cad_.Drawing().Tables().Layouts();
        for (size_t i = 0; i < layouts.Count(); ++i)
            if (Upper(layouts.Item(i).name) != "MODEL")
                edits.AddPaperSpaceDropDown(layouts.Item(i).name, false);
    }

    // ---- move, erase, keep and unerase (the right-click menu) ----
    void WireErase() {
        cad_.eraseSurveyEntities = [this](const std::vector<std::string>& handles) {
            survey::EraseSurveyEntities(grids_, handles, [this](const std::string& handle) {
                const cadengine::Entity* e = cad_.Drawing().FindByHandle(handle);
                return e && e->Kind() == cadengine::EntityKind::Point;
            });
        };
        cad_.uneraseSurveyRows = [this] { return survey::UneraseSurveyRows(grids_); };
        // A layout made by a title block joins the layout drop-down.
        cad_.PaperSpace().addPaperSpaceDropDown = [this](const std::string& name) {
            return edits.AddPaperSpaceDropDown(name, true);
        };
        clicks_->editMenuEntries = [this] { return EditMenuEntries(); };
    }
    bool CadMode() const { return clicks_->ClickMode == kCadSelect; }
    // A right-click edit in an undo group of its own under its caption.
    void Bracketed(const std::string& caption, const std::function<void()>& edit) {
        alpha_.Undo().BeginCommandUndo(caption);
        vn::GuardedEvent(caption.c_str(), edit);
        alpha_.Undo().EndCommandUndo(caption);
    }
    static bool Italic(OrlithGrid& grid, int row) {
        if (row < 1 || row >= grid.Rows()) return false;
        const vn::grid::CellProps* props = grid.VSFlexgrid().CellPropsAt(row, 0);
        return props && props->italic;
    }
    std::vector<MenuEntry> EditMenuEntries() {
        const std::string type = cad_.Selection().GetSelectionInfo("TYPE");
        const bool selected = vb::Val(cad_.Selection().GetSelectionInfo("COUNT")) > 0;
        const bool erased =
            Italic(grids_.gridFeat, grids_.gridFeat.Row()) || Italic(grids_.gridRAW, grids_.gridRAW.Row());
        return {
            {"&Move", true, [this] { mnuMove_Click(); }, {}},
            {"Scale && Rotate", type == "VDINSERT", [this] { mnuSymScaleRot_Click(); }, {}},
            {"Resize",
             type == "VDIMAGE",
             [this] { Bracketed("Resize Image", [this] { input_.USERResizeImage(); }); },
             {}},
            {"Text Mo&ve Loop", type == "VDTEXT", [this] { alpha_.RunCommand("textloop"); }, {}},
            {"Te&xt Edit",
             type == "VDTEXT" || type == "VDINSERT",
             [this] { Bracketed("Edit Text", [this] { input_.EditText(true); }); },
             {}},
            {"&Erase", true, [this] { Bracketed("erase", [this] { mnuErase_Click(); }); }, {}},
            {"&Keep", selected, [this] { mnuKeep_Click(); }, {}},
            {"&Unerase", erased, [this] { input_.USERunerase(); }, {}},
            // The pattern line style laid along the selected polylines.
            {"&Test Fancy Style", true, [this] { cad_.Styles().MakeFancy(); }, {}},
            {"CAD P&olyedit",
             type == "VDPOLYLINE",
             [this] { Bracketed("PolyLine Edit", [this] { alpha_.RunCommand("polyedit"); }); },
             {}},
            {"E&xplode",
             type == "VDINSERT",
             [this] { Bracketed("Explode", [this] { cad_.Selection().doSelectionFunction(3, ""); }); },
             {}},
            {"&Paper Space",
             OnSheetOutline(),
             [this] { SetPaperSpace(cad_.Selection().GetSelectionInfo("TAG")); },
             {}},
            PlotGridEntry(),
            {"Delete Layout", OnSheetOutline(), [this] { mnuDeleteLayout_Click(); }, {}},
            {"User Variables",
             !cad_.Selection().GetSelectionInfo("PAPERSPACE").empty(),
             [this] {
                 cad_.PaperSpace().ShowUserVariables();
                 cad_.Regen();
             },
             {}},
            {"Activate &ViewPort", type == "VDVIEWPORT", [this] { ViewportQuery("ACTIVATEVP"); }, {}},
            PropertiesEntry(),
            {"De-activate &ViewPort",
             !cad_.Selection().GetSelectionInfo("ACTIVEVIEW").empty(),
             [this] { ViewportQuery("CLEARVP"); },
             {}},
        };
    }
    // A title block's sheet outline: the selection's layer begins with
    // "$TBOUTLINE" (the outlines lie on "$TBOUTLINE-<layout>" layers).
    bool OnSheetOutline() {
        return Upper(cad_.Selection().GetSelectionInfo("LAYER")).rfind("$TBOUTLINE", 0) == 0;
    }
    // The layout of the selected sheet outline goes, with its outline (and
    // its plot grid first, when it has one).
    void mnuDeleteLayout_Click() {
        const std::string layout = cad_.Selection().GetSelectionInfo("TAG");
        const std::string outline = cad_.Selection().GetSelectionInfo("HANDLE");
        if (layout.empty() || vb::EqualsNoCase(layout, "Model"))
            return Tell("The selected outline names no layout; nothing deleted");
        Bracketed("Delete Layout", [&] {
            if (cad_.Selection().GetSelectionInfo("HASPLOTGRID") == "True") cad_.PlotGrid();
            if (vb::EqualsNoCase(cad_.Drawing().ActiveLayout().name, layout)) SetPaperSpace("Model");
            edits.RemovePaperSpaceDropDown(layout);
            if (!cad_.Drawing().RemoveLayout(layout)) Tell("The drawing has no layout \"" + layout + "\"");
            cad_.DeletebyHandle(outline);
        });
        cad_.Regen();
    }
    // "ACTIVATEVP" makes the selected viewport the active one, "CLEARVP" releases it.
    void ViewportQuery(const std::string& query) {
        cad_.Selection().GetSelectionInfo(query);
        cad_.Regen();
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
        MenuEntry entry{
            "Plot Grid", false, [this] { Bracketed("Add Plot Grid", [this] { cad_.PlotGrid(); }); }, {}};
        entry.name = "Plot Grid";
        entry.shown = OnSheetOutline();
        if (!entry.shown) return entry;
        entry.caption = cad_.PlotGridCaption();
        entry.checked = cad_.Selection().GetSelectionInfo("HASPLOTGRID") == "True";
        return entry;
    }
    // The selected symbol dragged again for a new scale and rotation.
    void mnuSymScaleRot_Click() {
        Bracketed("Modify Symbol", [this] {
            std::string duplicate = "$$DUPLICATE$$";
            if (input_.USERSymbol(duplicate, "CAD", 0, false, false)) cad_.Redraw();
        });
    }
    void mnuMove_Click() {
        std::string type, handle;
        const int row = grids_.GetHightlightedHandle(0, type, handle);
        if (type == "I" && !handle.empty() && !CadMode()) return SurveyMove(row, handle);
        std::vector<double> from, to;
        if (!cad_.Selection().GetSelectionInsertionPoint(from)) return;
        from.resize(3);
        auto& input = static_cast<cad::ViewUtility&>(*input_.GetVDUtility());
        if (!input.GetPointFrom(from, "CAD Move To (Hit <Space> to Select From)", to)) {
            if (input.LastExit() != cadengine::InputExit::SpaceKey) return;
            if (!input_.getLine(from, to, "CAD Move From/To", 1, false)) return;
        }
        Bracketed("Move", [&] { cad_.Selection().MoveSelection(to[0] - from[0], to[1] - from[1]); });
    }
    void SurveyMove(int row, const std::string& handle) {
        const std::string xyz = cad_.GetXYZbyhandle(handle);
        std::vector<double> from{vb::Val(Qivutils::GetCommaField(0, xyz)),
                                 vb::Val(Qivutils::GetCommaField(1, xyz)),
                                 vb::Val(Qivutils::GetCommaField(2, xyz))};
        std::vector<double> to;
        if (!input_.GetVDUtility()->GetPointFrom(from, "SURVEY Move To", to)) return;
        Bracketed("Move", [&] { survey::MoveSurveyPoint(grids_, row, to[0], to[1]); });
        cad_.Redraw();
    }
    void mnuErase_Click() {
        OrlithGrid& feat = grids_.gridFeat;
        const int current = feat.Row();
        if (CadMode())
            input_.USERerase(true);
        else
            EraseSelectedSurvey();
        for (OrlithGrid* grid : {&grids_.gridFeat, &grids_.gridRAW})
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->IsSelected(r)) grid->SetIsSelected(r, false);
        if (current > 0 && current < feat.Rows()) feat.SetRow(current);
    }
    // The survey selection (the feature grid's selected point rows and the
    // drawing's selected points) erased as survey data.
    void EraseSelectedSurvey() {
        std::vector<std::string> handles;
        OrlithGrid& feat = grids_.gridFeat;
        for (int r = 1; r < feat.Rows(); ++r)
            if (feat.IsSelected(r) && feat.RowOutlineLevel(r) == 3)
                handles.push_back(feat.TextMatrix(r, FieldOrder.FeatHandle));
        if (const cadengine::SelectionSet* click = cad_.Drawing().SelectionSets().Find("Click"))
            for (size_t i = 0; i < click->Count(); ++i)
                if (const cadengine::Entity* e = click->Item(i)) handles.push_back(e->HandleString());
        cad_.eraseSurveyEntities(handles);
        cad_.ClearSelection(true);
    }
    // "keep": what lies inside the view stays, the rest is erased.
    void KeepScreen() {
        const std::string corners = ViewCorners();
        if (CadMode()) {
            cad_.Selection().doSelect("WINDOW", corners);
            cad_.Selection().doSelect("INVERSE", "");
        } else {
            grids_.doSelect("WINDOW", corners, true);
            grids_.doSelect("INVERSE", "", true);
            cad_.MatchFeatGridSelection();
        }
        mnuErase_Click();
    }
    // "qkeep": every live shot not selected is removed and the project rebuilt.
    void mnuKeep_Click() {
        if (VN5::ShowMessage(
                "Warning! - This function Erases ALL 'None Selected Data' and Rebuilds from scratch",
                vb::YesNo) != vb::Yes)
            return;
        Tell(std::to_string(survey::KeepSelectedShots(grids_)) + " shots removed");
        if (DrawingGeneration* drawing = grids_.Drawing()) {
            ReprocessStage stage;
            drawing->Reprocess(140, stage);
        }
    }

    // ---- segments ----
    // "carve name,n,d": what lies in cell n of a d by d division of the drawing
    // (QuadrantZoom) is written to "<project folder>/<project title>/<name>.VDF"
    // and taken out of the drawing; entities crossing the cell's view are
    // exploded first. Screen updating stays off ("rdon" turns it on).
    void CarveSegement(const std::string& argument) {
        vn::Guarded("CarveSegement", 1189, [&] {
            const std::string name = vb::Trim(Qivutils::GetCommaField(0, argument));
            if (name.empty()) return Tell("carve needs a name: carve <name>,<cell>,<division>");
            // The segment stays in the project's own folder.
            if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
                return Tell("The segment name \"" + name + "\" names a folder; nothing carved");
            cad_.SETREDRAW(false);
            edits.QuadrantZoom(Qivutils::GetFieldsAfter(0, argument, ","));
            clicks_->SetClickMode(kCadSelect);
            Tell("Carving");
            const std::string view = ViewCorners();
            if (cad_.Selection().doSelect("XWINDOW", view) > 0) {
                Tell("Exploding Crosses");
                cad_.Selection().doSelectionFunction(3, "");
            }
            Tell("Selecting Window");
            if (cad_.Selection().doSelect("WINDOW", view) <= 0)
                return Tell("Nothing inside the segment; nothing carved");
            cad_.SETREDRAW(true);
            cad_.Views().ZoomFactor(0.5);
            cad_.SETREDRAW(false);
            const std::string project = vn::App().strProjectFile;
            const std::string folder = project.substr(0, project.find_last_of('.'));
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            const std::string file = folder + "/" + name + ".VDF";
            const std::string block = Qivutils::GetFileTitle(file) + "CARVE";
            Tell("Creating Symbol");
            if (!cad_.CREATEsymboldef(block, false, false)) return;
            Tell("Writing Segment");
            cadengine::WriteBlockFile(cad_.Drawing(), block, {0, 0, 0}, file);
            Tell("Erasing");
            cad_.Selection().doSelectionFunction(12, "");
            cad_.DeleteSymbolDef(block);
            Tell("done: " + file);
        });
    }
    std::string ViewCorners() {
        double llx = 0, lly = 0, urx = 0, ury = 0;
        cad_.Views().GetScreenExtents(llx, lly, urx, ury);
        return vb::FormatFixed(llx, 3) + "," + vb::FormatFixed(lly, 3) + ",0.00," + vb::FormatFixed(urx, 3) +
               "," + vb::FormatFixed(ury, 3) + ",0.00";
    }

    // ---- points aligned to a string ----
    // "ptalign": the string picked names the strings the selected points turn to.
    void ptAlign() {
        std::vector<double> at;
        const std::string handle = input_.gethandleFromPick("Select Alignment Feature", at);
        if (handle.empty()) return;
        const auto node = grids_.GetFeatNodeByAnyChildHandle(handle);
        const std::string id = node ? grids_.mkStringId(node->Row(), false) : std::string();
        std::string& reply = vn::Core().strGeneralReply;
        frmGeneral dialog(reply, frmGeneralView::LabelMeasure());
        dialog.Form_Load();
        dialog.AlignSelectedpointsToString = [this](const std::string& code) {
            Tell(std::to_string(survey::AlignSelectedpointsToString(
                     grids_, cad_, code,
                     [this](const std::string& handle, const std::string& bearing) {
                         cad_.ChangeProperty(handle, "ORIEN", bearing, true);
                     })) +
                 " points aligned to " + code);
            clicks_->SetClickMode(kSurveySelect);
            cad_.Redraw();
        };
        dialog.Configure(4, "", id);
        frmGeneralView::ShowModal(dialog, window_);
    }

    // ---- drawings and pictures ----
    // "cadvn5": another project's drawing placed as a block.
    void InsertProjectDrawing() {
        const std::string archive = alpha_.SelectFile("VN5", true, "VN5FILES");
        if (archive.empty()) return;
        std::string file = VN5::ExtractLinkedFile(archive, "DRAWING.VDF", true);
        if (file.empty() || !Qivutils::FileHasData(file))
            return void(VN5::ShowMessage("Drwing Not Extracted"));
        const EditState& s = clicks_->State;
        input_.USERSymbol(file, s.CurrentLayer, s.CurrentColour, false, true);
    }
    // "copysp": the drawing as the picture CLIP.JPG in the work folder, its path on the clipboard.
    void CopyCADToClip() {
        const std::string path = vn::App().strWorkFolder + "/CLIP.JPG";
        std::string error;
        if (!SaveDrawingPicture(cad_.Drawing(), path, error))
            return Tell("The picture was not written: " + error);
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(vn::ui::ToQString(path));
        Tell("Written: " + path);
    }
    // "pastesp": a copy of the clipboard's CLIP.JPG placed as an image of its pixel size.
    void PasteCliptoCAD() {
        const std::string text = alpha_.clipboardText ? alpha_.clipboardText() : std::string();
        if (Upper(text).find("CLIP.JPG") == std::string::npos || !Qivutils::FileHasData(text))
            return Tell("The clipboard holds no drawing snapshot (CLIP.JPG)");
        const std::string copy = Qivutils::GetUniqueFileName(text);
        std::error_code ec;
        std::filesystem::copy_file(text, copy, ec);
        int width = 0, height = 0;
        if (ec || !cad::GetImageSize(copy, width, height))
            return Tell("The snapshot could not be copied: " + copy);
        input_.USERImage(copy, width, height);
    }
    // "mksym <name>": a block of the selection, not moved to the origin; the selected entities go.
    void MakeSymbol(const std::string& name) {
        if (vb::Trim(name).empty()) return Tell("mksym needs a block name");
        if (!cad_.CREATEsymboldef(vb::Trim(name), true, false))
            return Tell("Nothing selected; no block made");
        Tell("Block " + vb::Trim(name) + " made");
    }

    frmAlpha& alpha_;
    frmGrids& grids_;
    cad::CADctrlWidget& cad_;
    CadInputPort& input_; // the picks and the interactive drawing commands
    frmAlphaView* window_;
    std::shared_ptr<ClickModes> clicks_;
    DrawingEdits edits;
};

using Shared = std::shared_ptr<Context>;

void Register(CommandKeywordTable& table, const std::string& keyword,
              std::function<void(const std::string&)> run) {
    table.Register(keyword, StandingUndoClass(keyword), std::move(run));
}

void RegisterSelectionEdits(CommandKeywordTable& table, const Shared& c) {
    Register(table, "cadmove", [c](const std::string&) { c->edits.doCadMove(); });
    Register(table, "cadcopy", [c](const std::string&) { c->edits.doCadCopy(); });
    Register(table, "cadmirror", [c](const std::string&) { c->edits.doCadMirror(); });
    Register(table, "cadrot", [c](const std::string&) { c->edits.doCadRotate(); });
    Register(table, "cadscale", [c](const std::string& argument) { c->edits.doCadScale(argument); });
    Register(table, "cadexplode", [c](const std::string&) { c->edits.doCadExplode(); });
}

void RegisterBoxesAndViews(CommandKeywordTable& table, const Shared& c) {
    Register(table, "clayer", [c](const std::string& name) { c->SetLayer(name); });
    Register(table, "clinestyle", [c](const std::string& name) {
        if (name.empty()) return c->Tell("Current line style: " + c->edits.SetStyleBox(""));
        c->edits.SetStyleBox(name);
    });
    Register(table, "ccolor", [c](const std::string& argument) { c->SetColour(argument); });
    for (const char* keyword : {"color", "toolcolor"})
        Register(table, keyword, [c](const std::string&) { c->SetCurrentColor(); });
    Register(table, "qz", [c](const std::string& argument) { c->edits.QuadrantZoom(argument); });
    Register(table, "squarescreen", [c](const std::string&) { c->SquareScreen(); });
    Register(table, "hiddenshow", [c](const std::string& argument) { c->ShowHiddenText(argument); });
    Register(table, "annoshow", [c](const std::string& argument) { c->ShowHiddenText("A" + argument); });
    Register(table, "zeb", [c](const std::string& argument) { c->ResetLineStyleColours(argument); });
}

void RegisterDrawingCommands(CommandKeywordTable& table, const Shared& c) {
    Register(table, "keep", [c](const std::string&) { c->KeepScreen(); });
    Register(table, "qkeep", [c](const std::string&) { c->mnuKeep_Click(); });
    // Typed, "erase" is accepted and does nothing: the right-click "Erase" and
    // the Delete key erase the selection.
    Register(table, "erase", [](const std::string&) {});
    Register(table, "ptalign", [c](const std::string&) { c->ptAlign(); });
    Register(table, "cadvn5", [c](const std::string&) { c->InsertProjectDrawing(); });
    Register(table, "copysp", [c](const std::string&) { c->CopyCADToClip(); });
    Register(table, "pastesp", [c](const std::string&) { c->PasteCliptoCAD(); });
    Register(table, "carve", [c](const std::string& argument) { c->CarveSegement(argument); });
    Register(table, "mksym", [c](const std::string& name) { c->MakeSymbol(name); });
}

} // namespace

void RegisterDrawingEditCommands(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                 cad::CADctrlWidget& cad, frmAlphaView* window,
                                 std::shared_ptr<ClickModes> clicks) {
    auto c = std::make_shared<Context>(alpha, grids, cad, window, std::move(clicks));
    alpha.SetSnapMode = [c](const std::string& mode) { c->edits.SetSnapMode(mode); };
    c->SyncPaperSpaces();
    // The drop-down follows the layouts of every drawing opened.
    if (auto* lifecycle = dynamic_cast<ProjectLifecycle*>(alpha.Project())) {
        std::function<void()> previous = lifecycle->drawingReplaced;
        lifecycle->drawingReplaced = [previous, c] {
            if (previous) previous();
            c->SyncPaperSpaces();
        };
    }
    RegisterSelectionEdits(table, c);
    RegisterBoxesAndViews(table, c);
    RegisterDrawingCommands(table, c);
    RegisterShellWindowCommands(table, alpha, cad, window, c->clicks_);
}

} // namespace vn::shell
