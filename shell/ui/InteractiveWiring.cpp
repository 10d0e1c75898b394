/*
 * Runs the main window's selecting, finding, listing and right-click commands over two views of
 * one survey, the grids and the drawing. One shared context object holds the click mode, the
 * modeless windows and references to the program's parts; keywords and drawing callbacks each keep
 * it alive. The click mode decides whether a selection starts in the drawing or in the grids, and
 * the other side is then matched to it. Menu entries are built from the state of the moment and
 * run through the same methods as the keywords. Headless, the methods take queued answers or
 * refuse instead of opening windows.
 */
#include "InteractiveWiring.h"
#include "core/QivText.h"

#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivChainage.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/ui/InputBox.h"
#include "frmAlphaView.h"
#include "frmFindView.h"
#include "frmMultiSelectView.h"
#include "frmSelectView.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/AlphaShellServices.h"
#include "shell/ClickModeCommands.h"
#include "shell/ClickModes.h"
#include "shell/ReservedCommands.h"
#include "shell/RightClickMenu.h"
#include "shell/SymbolColours.h"
#include "shell/frmAlpha.h"
#include "shell/frmFind.h"
#include "shell/frmMultiSelect.h"
#include "shell/frmStatus.h"
#include "survey/FieldOrder.h"
#include "survey/ShotSelection.h"
#include "survey/SurveyEditCommands.h"
#include "survey/SurveyListings.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsWindow.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/usrTab.h"

#include <QCursor>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <sstream>

namespace vn::shell {

namespace {

// Needs at least two coordinates; a missing third one becomes 0.
Qivutils::pt3d Pt(const std::vector<double>& p) {
    return {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
}

// Gives x, y and z with three decimals, as the window selections expect their corners: 1.5, 2 and
// 0 become 1.500,2.000,0.000.
std::string PointText(const Qivutils::pt3d& p) {
    return vb::FormatFixed(p.x, 3) + "," + vb::FormatFixed(p.y, 3) + "," + vb::FormatFixed(p.z, 3);
}

// The main window's interactive commands over the grids and the drawing.
class Interactive {
public:
    // The callbacks set here hold the address of this object, so it must not be copied or moved;
    // WireClickModes creates it in place behind a shared pointer.
    Interactive(frmAlpha& alpha, frmGrids& grids, cad::CADctrlWidget& cad, QWidget* window,
                survey::SurveyEditCommands& surveyEdits)
        : alpha_(alpha), grids_(grids), cad_(cad), input_(cad.Control()), window_(window),
          survey_(surveyEdits), clicks(grids, cad.Control()) {
        clicks.feedback = [this](const std::string& line) { Tell(line); };
        // Five pixels in drawing units, worked out at each call so that it follows the zoom: at
        // 0.02 units a pixel the tolerance is 0.1.
        clicks.pickTolerance = [this] { return 5.0 * cad_.View().PixelSize(); };
    }

    void Tell(const std::string& line) { alpha_.Status().AddFeedBack(line); }

    // ---- selections ----
    int ScreenWindow(int kind) {
        // Kind 1 asks the user for two corners; the other kinds take what the screen shows now.
        // Both give the same text of six numbers, x, y and z of each corner.
        std::string corners;
        if (kind == 1) {
            std::vector<double> a, b;
            // A cancelled pick ends here with 0 and no feedback, and the selection stays as it
            // was.
            if (!input_.getLine(a, b, "Select Window", 2, false)) return 0;
            corners = PointText(Pt(a)) + "," + PointText(Pt(b));
        } else {
            double llx = 0, lly = 0, urx = 0, ury = 0;
            cad_.Control().Views().GetScreenExtents(llx, lly, urx, ury);
            corners = vb::FormatFixed(llx, 3) + "," + vb::FormatFixed(lly, 3) + ",0.00," +
                      vb::FormatFixed(urx, 3) + "," + vb::FormatFixed(ury, 3) + ",0.00";
        }
        int count = 0;
        // The kind matters for the keyword in drawing mode alone: 1 and 2 give WINDOW, 3 gives
        // JUSTWINDOW, and others, such as the 4 of selx, give XWINDOW. In survey mode the grids
        // select by WINDOW whatever the kind, and the drawing is matched afterwards.
        if (clicks.ClickMode == kCadSelect) {
            const char* keyword = kind <= 2 ? "WINDOW" : kind == 3 ? "JUSTWINDOW" : "XWINDOW";
            count = SelectInDrawing(keyword, corners);
        } else {
            count = grids_.doSelect("WINDOW", corners, true);
            cad_.Control().MatchFeatGridSelection();
        }
        Tell(std::to_string(count) +
             (clicks.ClickMode == kCadSelect ? " entities selected" : " points selected"));
        return count;
    }
    void SelectFromCheckList(const std::string& list, const char* keyword) {
        frmMultiSelect form;
        form.layerNames = [this] { return cad_.Control().Layers().LayerBox(); };
        form.LoadList(list);
        // Without a window the names to tick come from the next queued answer, with the offered
        // list as the question. OK is then pressed in code, so both ways leave their result in
        // strListResults.
        if (vn::ui::IsHeadless() || !window_) {
            form.CheckNamed(vn::ui::AnswerQueue::Instance().Take(frmMultiSelect::kCaption, list, ""));
            form.btnOK_Click();
        } else {
            frmMultiSelectView::ShowModal(form, window_);
        }
        // Nothing chosen returns before doSelect, so the selection there was is kept.
        if (form.strListResults.empty()) return;
        // The list is passed with a comma at both ends: a result of WALL goes in as ,WALL, and the
        // first and last names are bounded like those between.
        Tell(std::to_string(SelectInDrawing(keyword, "," + form.strListResults + ",")) +
             " entities selected");
    }
    // A selection of the drawing's entities; the grids select the survey
    // points among them, so that an export or listing after it takes those.
    int SelectInDrawing(const std::string& keyword, const std::string& value) {
        // The drawing selects first, because GridsFollow reads the drawing's selection. The count
        // returned is that of the entities, not of the survey points that follow.
        const int count = cad_.Control().Selection().doSelect(keyword, value);
        survey::ShotSelection(grids_.gridRAW, grids_.gridFeat, cad_.Control().Selection()).GridsFollow();
        return count;
    }
    // A fence of picked corners (until the user ends the picking): the survey
    // points inside it are added to the selection, in either selection mode.
    void SelectFence() {
        std::vector<Qivutils::pt3d> fence;
        std::vector<double> p;
        CADUtility* input = input_.GetVDUtility();
        // The first corner is a free pick; each later one is picked from the corner before it. The
        // loop ends at the first pick that returns false, which is how the user finishes the
        // fence.
        while (fence.empty()
                   ? input->GetPoint("Select Fence", p)
                   : input->GetPointFrom({fence.back().x, fence.back().y, 0}, "Next Fence Point", p))
            fence.push_back(Pt(p));
        // Ending with one or two corners gets a message; ending before the first corner is silent.
        if (fence.size() < 3) {
            if (!fence.empty()) Tell("A fence needs three corners; nothing selected");
            return;
        }
        // Closes the ring by repeating the first corner: four picks give five points, and the size
        // passed to isPtInArea counts the repeated one.
        fence.push_back(fence.front());
        OrlithGrid& feat = grids_.gridFeat;
        int added = 0;
        for (int row = 1; row < feat.Rows(); ++row) {
            // Level 3 rows are the points; strings and headings are passed over. Points already
            // selected are skipped too, so that the number reported is of those added.
            if (feat.RowOutlineLevel(row) != 3 || feat.IsSelected(row)) continue;
            // The cell holds the point's row in the raw grid. An empty cell reads as 0, the
            // heading row, and is skipped like a number past the last row.
            const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (raw <= 0 || raw >= grids_.gridRAW.Rows()) continue;
            const std::string xyz = grids_.gridRAW.TextMatrix(raw, FieldOrder.RawXYZ);
            if (xyz.empty() ||
                !CurveFitting::isPtInArea(Qivutils::CSVToPt3D(xyz), fence, int32_t(fence.size())))
                continue;
            feat.SetIsSelected(row, true);
            ++added;
        }
        // The loop marks feature rows alone, so the raw grid and the drawing are matched once at
        // the end, not for each point.
        grids_.MatchFeatGridSelectionInRawGrid();
        cad_.Control().MatchFeatGridSelection();
        Tell(std::to_string(added) + " points added to the selection");
    }
    void SelectSurvey(const std::string& function, const std::string& value) {
        // The selection is made while the message is being built; the drawing is matched after it.
        Tell(std::to_string(grids_.doSelect(function, value, true)) + " points selected");
        cad_.Control().MatchFeatGridSelection();
    }
    void SelectInverse() {
        if (clicks.ClickMode == kCadSelect) {
            Tell(std::to_string(SelectInDrawing("INVERSE", "")) + " entities selected");
            return;
        }
        SelectSurvey("INVERSE", "");
    }

    // ---- find ----
    void Find(const std::string& text) {
        // Headless, all matching shots are selected at once, and an empty text or no match refuses
        // the command. With a window the text is just filled in, and an empty one is accepted.
        if (vn::ui::IsHeadless() || !window_) {
            if (text.empty())
                vn::RefuseNothingGiven(
                    "find needs a text: find <point number | code | >distance | <distance>");
            frmFind form(grids_);
            form.message = [this](const std::string& line) { Tell(line); };
            form.txtFind = text;
            const std::vector<int> rows = form.SelectAll();
            if (rows.empty()) vn::RefuseNothingGiven("No shot was found for " + text);
            Tell(std::to_string(rows.size()) + (rows.size() == 1 ? " shot" : " shots") + " found for " +
                 text);
            return;
        }
        // The window deletes itself on closing, which sets the guarded pointer to null. A window
        // still open is reused and its text replaced.
        if (!findWindow_) {
            findWindow_ = new frmFindView(grids_, window_);
            findWindow_->setAttribute(Qt::WA_DeleteOnClose);
            findWindow_->Logic().showRawTab = [this] { ShowRawTab(); };
        }
        findWindow_->SetText(text);
        findWindow_->show();
        findWindow_->raise();
    }

    // The grid window docked in band "barGrids" turns to its raw tab.
    void ShowRawTab() {
        // Each step may come out null: no main window, no such pane, or another widget in it. The
        // tab is then left alone.
        auto* main = dynamic_cast<frmAlphaView*>(window_);
        QDockWidget* dock = main ? main->Pane("barGrids") : nullptr;
        if (auto* view = dock ? dynamic_cast<frmGridsView*>(dock->widget()) : nullptr)
            view->Tabs().setITab(GridsWindow::TabRaw);
    }

    // ---- the drawing selection window ----
    bool OpenSelectWindow() {
        // False tells the caller that no window was opened.
        if (vn::ui::IsHeadless() || !window_) return false;
        if (!selectWindow_) {
            selectWindow_ = new frmSelectView(cad_.Control().Drawing(), window_);
            selectWindow_->setAttribute(Qt::WA_DeleteOnClose);
            frmSelect& logic = selectWindow_->Logic();
            // The callbacks for the window's logic are set once, when it is created. Picks return
            // false when cancelled, and the heights of the box are set to 0.
            logic.pickBox = [this](cadengine::Point3& a, cadengine::Point3& b) {
                std::vector<double> p, q;
                if (!input_.getLine(p, q, "Select Window", 2, false)) return false;
                a = {p[0], p[1], 0}, b = {q[0], q[1], 0};
                return true;
            };
            logic.pickEntity = [this](std::string& handle) {
                std::vector<double> p;
                if (!input_.GetVDUtility()->GetPoint("Select Window", p)) return false;
                // A working set of its own keeps the pick out of the user's selection. The handle
                // is read before the set is removed. A pick that hits nothing still returns true,
                // with an empty handle; false means that the pick was cancelled.
                cadengine::SelectionSet& probe = cad_.Control().Drawing().SelectionSets().Add("SelectPick");
                probe.Clear();
                probe.SelectAt({p[0], p[1], 0}, 5.0 * cad_.View().PixelSize());
                handle = probe.Count() && probe.Item(0) ? probe.Item(0)->HandleString() : std::string();
                cad_.Control().Drawing().SelectionSets().Remove("SelectPick");
                return true;
            };
            logic.redraw = [this] { cad_.Control().Redraw(); };
            selectWindow_->escapeCommandLine = [this] { cad_.View().Input().EndInput(); };
        }
        selectWindow_->show();
        selectWindow_->raise();
        return true;
    }

    // ---- listings ----
    // In the report window when there is one.
    // A file the window cannot open refuses the command (it has said why).
    void ShowTextFile(const std::string& path) {
        // The cast gives null when no shell is set or it is of another type. The path is then
        // reported, and the file is opened outside the program if there is a window to work from.
        auto* services = dynamic_cast<AlphaShellServices*>(vn::App().pShell);
        if (services && services->reportWindow) {
            if (!services->reportWindow(path, ""))
                throw vn::CommandRefused(vn::kInputRefused, path + " could not be shown", "textfile");
            return;
        }
        Tell("Written: " + path);
        if (window_ && !vn::ui::IsHeadless()) Qivutils::ShellOpen(path);
    }
    // The user's own file is checked first: a missing, empty or unreadable
    // file, or a folder, is refused naming it.
    void ShowChosenTextFile(const std::string& path) {
        if (const std::string why = vn::files::WhyUnreadable(Qivutils::ResolveFileName(path)); !why.empty())
            vn::RefuseInput(path + " cannot be shown: " + why, vn::kInputRefused, "textfile");
        ShowTextFile(path);
    }
    void AddTextFile(const std::string& argument) {
        // No argument means the same as 0. Listings 1 to 3 are written to the work folder and
        // shown just when their Create call reports success.
        survey::SurveyListings listings(grids_);
        const std::string folder = vn::App().strWorkFolder + "/";
        if (argument.empty() || argument == "0") {
            const std::string file = alpha_.SelectFile("Text File(*.txt)|*.txt|All Files (*.*)|*.*", true,
                                                       vn::App().strWorkFolder);
            if (file.empty()) vn::RefuseNothingGiven("No file was chosen; nothing was shown");
            ShowChosenTextFile(file);
        } else if (argument == "1") {
            if (listings.CreateStnList(folder + survey::SurveyListings::kStationList))
                ShowTextFile(folder + survey::SurveyListings::kStationList);
        } else if (argument == "2") {
            if (listings.CreatePointList(folder + survey::SurveyListings::kPointList, ""))
                ShowTextFile(folder + survey::SurveyListings::kPointList);
        } else if (argument == "3") {
            // The definition saved last is offered as the default. The new one is saved in the
            // project's settings before the listing is made, and an empty answer is refused before
            // that, so it does not overwrite the saved one.
            std::string definition = VN5::VN5GetINI("TEXT", "SCHED");
            definition = VN5::myInputBox(
                "Enter Schedule Defintion eg 'Tree $P4$ $E10$ $N10$ Girth $GIR$ Spread $SPR$'", definition,
                true);
            if (definition.empty())
                vn::RefuseNothingGiven("No schedule definition was given; nothing was listed");
            VN5::VN5SetINI("TEXT", "SCHED", definition, VN5::ProjectLevel);
            if (listings.CreatePointList(folder + survey::SurveyListings::kScheduleList, definition))
                ShowTextFile(folder + survey::SurveyListings::kScheduleList);
        } else if (argument == "4") {
            ShowTextFile("");
        } else {
            vn::RefuseInput(
                "textfile takes 0 (a file), 1 (stations), 2 (points), 3 (schedule) or 4 (an empty "
                "window), not \"" +
                    argument + "\"",
                vn::kInputRefused, "textfile");
        }
    }

    // ---- the right-click menu ----
    // Built anew at each right click: every entry with the condition that
    // shows it, in menu order. Selection type, layer and count are those of
    // the drawing's click selection (the set "Click").
    std::string Query(const char* what) { return cad_.Control().Selection().GetSelectionInfo(what); }
    void Run(const char* keyword) { alpha_.RunCommand(keyword); }
    static void RunHook(const std::function<void()>& hook) {
        if (hook) hook();
    }
    // A survey edit of the menu: an undo entry of its own under the caption,
    // counted as a change of the project as a command is (closing then asks to
    // save it and the autosave packs it).
    // A survey edit of the right-click menu; the survey properties pane then
    // shows its point as the edit left it (a level adjusted, say).
    std::function<void()> Counted(const char* caption, std::function<void()> edit) {
        // Nothing is edited here: the returned function does the edit when the entry is chosen. It
        // keeps the caption as a bare pointer, so pass a string literal or other text that
        // outlives the menu.
        return [this, caption, edit = std::move(edit)] {
            grids_.outsideEdit(caption, edit);
            if (vn::App().pShell) vn::App().pShell->RefreshSurveyProperties();
        };
    }
    // The four parts of an entry are its caption, whether it is shown, what it runs, and its
    // submenu. The entries here go through RunCommand, as if the keyword had been typed.
    std::vector<MenuEntry> TrianglesMenu() {
        return {
            {"&Each", true, [this] { Run("trieach"); }, {}},
            {"&Crossing Line", true, [this] { Run("triline"); }, {}},
            {"&Within Closed String", true, [this] { Run("tripoly"); }, {}},
            {"&Flip", true, [this] { Run("triflip"); }, {}},
            {"&Invert Selection", true, [this] { Run("triinvert"); }, {}},
        };
    }
    std::vector<MenuEntry> SelectMenu() {
        const bool cadMode = clicks.ClickMode == kCadSelect;
        OrlithGrid& feat = grids_.gridFeat;
        const int row = feat.Row();
        // Row 0 is the heading, so a usable current row lies between 1 and Rows() - 1.
        const bool hasRow = row > 0 && row < feat.Rows() && feat.Rows() > 1;
        // Worked out now and copied into the entries, so a choice acts on the feature or string
        // named in its caption even if the current row has moved since.
        const std::string feature = hasRow ? grids_.GetRowsFeatureName(row) : std::string();
        const std::string stringId = hasRow ? StringIdOf(row) : std::string();
        return {
            {"&All Survey", !cadMode, [this] { SelectSurvey("ALL", ""); }, {}},
            {"&All CAD",
             cadMode,
             [this] { Tell(std::to_string(SelectInDrawing("ALL", "")) + " entities selected"); },
             {}},
            {"&Window", true, [this] { ScreenWindow(1); }, {}},
            {"&Fence", !cadMode, [this] { SelectFence(); }, {}},
            {"&Screen", true, [this] { ScreenWindow(2); }, {}},
            {"&Layer", cadMode, [this] { SelectFromCheckList("LAYERS", "LAYER"); }, {}},
            {"&Entity Type", cadMode, [this] { SelectFromCheckList("ENTTYPES", "ENTTYPES"); }, {}},
            {"ALL " + feature + " Features", hasRow, [this, feature] { SelectSurvey("FEAT", feature); }, {}},
            {stringId + " Feature",
             !stringId.empty(),
             [this, stringId] { SelectSurvey("SINFEAT", stringId); },
             {}},
            {"&Triangles", Qivutils::FileHasData(vn::App().strSurfaceFile), {}, TrianglesMenu()},
            {"&Invert", true, [this] { SelectInverse(); }, {}},
            {"&Clear Selection", true, [this] { Run("triclear"); }, {}},
        };
    }
    std::vector<MenuEntry> TrianglePropertiesMenu() {
        return {
            {"&Hide", true, [this] { Run("trihide"); }, {}},
            {"&Show", true, [this] { Run("trishow"); }, {}},
            {"&Keep", true, [this] { Run("trikeep"); }, {}},
            {"Str&aight Contours", true, [this] { Run("tristraight"); }, {}},
            {"S&mooth Contours", true, [this] { Run("trismooth"); }, {}},
            {"A&djust Smoothness", true, [this] { RunHook(clicks.adjustSmoothness); }, {}},
            {"&Assign Material", true, [this] { Run("triassign"); }, {}},
        };
    }
    std::string StringIdOf(int row) {
        OrlithGrid& feat = grids_.gridFeat;
        // A point row stands for its string, so go up to the parent. A row that is not at level 2
        // after that has no string, and the result is empty.
        if (feat.RowOutlineLevel(row) == 3) row = feat.GetNodeRow(row, vn::grid::NodeParent);
        return row > 0 && feat.RowOutlineLevel(row) == 2 ? grids_.mkStringId(row, false) : std::string();
    }
    // Whether the current feature row's string (a point row counts for its
    // string) has a point asking for a parallel string (method "1").
    bool CurrentStringHasParallel() {
        OrlithGrid& feat = grids_.gridFeat;
        int row = feat.Row();
        // A negative FeatMethod is no column to read, so the answer is no.
        if (row < 1 || row >= feat.Rows() || FieldOrder.FeatMethod < 0) return false;
        if (feat.RowOutlineLevel(row) == 3) row = feat.GetNodeRow(row, vn::grid::NodeParent);
        if (feat.RowOutlineLevel(row) != 2) return false;
        // The string's points follow it directly, so the walk stops at the first row of another
        // level. With the string at row 4, points at 5 to 7 and the next string at 8, rows 5, 6
        // and 7 are looked at.
        for (int point = row + 1; point < feat.Rows() && feat.RowOutlineLevel(point) == 3; ++point)
            if (feat.TextMatrix(point, FieldOrder.FeatMethod) == "1") return true;
        return false;
    }
    // Needs the raw tab in front and at least two rows selected; a single row does not bring up
    // the batch entries.
    bool RawGridHasSelection() { return grids_.currentTab == 0 && grids_.gridRAW.SelectedRows() > 1; }
    std::vector<MenuEntry> SurveyEditEntries() {
        // Tab 1 is the feature grid. As one tab is current at a time, the feature batch entry and
        // the two raw-grid batch entries do not appear together.
        const bool featGridChoice =
            !RawGridHasSelection() && grids_.currentTab == 1 && grids_.gridFeat.SelectedRows() > 1;
        return {
            {"&Adjust Level",
             vb::Val(Query("COUNT")) > 0,
             Counted("Adjust Level", [this] { survey_.RawRows().LevelAdjust(); }),
             {}},
            {"(batch) Feature Change",
             featGridChoice,
             Counted("Batch Feature Change", [this] { survey_.RawRows().BatchFeatureChange(); }),
             {}},
            {"(batch) Field Code Change",
             RawGridHasSelection(),
             Counted("Batch Field Code Change", [this] { survey_.RawRows().BatchFieldCodeChange(); }),
             {}},
            {"(batch) &Target Height Change",
             RawGridHasSelection(),
             Counted("Batch Target Height Change", [this] { survey_.RawRows().BatchTargetHeight(); }),
             {}},
        };
    }
    // The seven last commands, newest first; each runs its command again.
    std::vector<MenuEntry> RecentCommandEntries() {
        std::vector<MenuEntry> entries;
        for (int i = 0; i < RecentCommandsMenu::kItems; ++i) {
            // Copied into the entry, because running a command may change the list that the
            // caption came from.
            const std::string command = alpha_.LastCommands.Caption(i);
            MenuEntry entry{Escaped(command),
                            alpha_.LastCommands.Visible(i) && !command.empty(),
                            [this, command] { alpha_.RunCommand(command); },
                            {}};
            // The name goes by position and stays the same whatever the command is: index 0 is
            // recent 1, the newest.
            entry.name = "recent " + std::to_string(i + 1);
            entries.push_back(std::move(entry));
        }
        return entries;
    }
    // A command shown as a caption: its "&" doubled, so that it marks no access key.
    static std::string Escaped(const std::string& text) {
        std::string caption;
        // For example a&b becomes a&&b, which a menu shows as a&b.
        for (char c : text) caption += c == '&' ? std::string("&&") : std::string(1, c);
        return caption;
    }
    std::vector<MenuEntry> CAD_Rclick() {
        const bool cadMode = clicks.ClickMode == kCadSelect;
        const int row = grids_.gridFeat.Row();
        // The closing options need a current row that belongs to a string, either the string's own
        // row or one of its points.
        const bool onString = row > 0 && row < grids_.gridFeat.Rows() && !StringIdOf(row).empty();
        std::vector<MenuEntry> menu{
            {"&Close Poly", input_.PolylineInProgress, [this] { input_.USERpolylineForce(1); }, {}},
            {cadMode ? "Select (CAD)" : "Select (SURVEY)", true, {}, SelectMenu()},
            {"Triangle &Properties", Query("HASSELTRIS") == "True", {}, TrianglePropertiesMenu()},
            {"Survey &Properties", true, [this] { RunHook(clicks.showSurveyProperties); }, {}},
            {"&Close options",
             onString,
             {},
             {{"&Open", true, Counted("Open String", [this] { survey_.Edits().setCloseoption(0); }), {}},
              {"&Close", true, Counted("Close String", [this] { survey_.Edits().setCloseoption(1); }), {}},
              {"&Square Close",
               true,
               Counted("Square Close String", [this] { survey_.Edits().setCloseoption(2); }),
               {}}}},
        };
        // The drawing edits ("&Move" to "De-activate &ViewPort"), with the
        // survey's entries in their places around "E&xplode".
        std::vector<MenuEntry> edits =
            clicks.editMenuEntries ? clicks.editMenuEntries() : std::vector<MenuEntry>{};
        // Finds Explode with the access-key mark removed; without it the index is the size of the
        // list. Take Move, Explode, Delete: the index is 1, Reprocess Parallel goes in at 1, and
        // the survey entries go in at 1 + 2 = 3, just after Explode. If Explode is absent, min
        // keeps the second position within the list and both groups go to the end.
        std::size_t explode = 0;
        while (explode < edits.size() && PlainCaption(edits[explode].caption) != "Explode") ++explode;
        edits.insert(edits.begin() + long(explode),
                     MenuEntry{"Reprocess Parallel",
                               CurrentStringHasParallel(),
                               Counted("Reprocess Parallel", [this] { RunHook(clicks.reprocessParallel); }),
                               {}});
        const std::vector<MenuEntry> survey = SurveyEditEntries();
        edits.insert(edits.begin() + long(std::min(explode + 2, edits.size())), survey.begin(), survey.end());
        for (MenuEntry& entry : edits) menu.push_back(std::move(entry));
        for (MenuEntry& entry : RecentCommandEntries()) menu.push_back(std::move(entry));
        return menu;
    }
    void RunMenuEntry(const std::string& caption) {
        // Building the menu again tests the conditions as they are now, so an entry that is hidden
        // at this moment cannot be run by name. The list must stay in scope, since entry points
        // into it.
        const std::vector<MenuEntry> menu = CAD_Rclick();
        const MenuEntry* entry = FindShownEntry(menu, caption);
        if (!entry)
            vn::RefuseInput("\"" + caption + "\" is not in the right-click menu now; nothing changed");
        // Set before the run, so that the undo entry of the running command carries the menu
        // caption.
        alpha_.Undo().CaptionRunningEntry(PlainCaption(entry->caption));
        entry->run();
    }
    void PopUpMenu() {
        if (!window_) return;
        // The entries are built before the popup opens, and exec waits until it closes.
        auto menu = std::make_shared<std::vector<MenuEntry>>(CAD_Rclick());
        QMenu popup(window_);
        AddEntries(popup, *menu);
        popup.exec(QCursor::pos());
    }
    // An entry that was given nothing to do (nothing selected, a pick
    // cancelled) says so on the feedback line, as its "rclick" would.
    void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& entry : entries) {
            if (!entry.shown) continue;
            const QString caption = QString::fromStdString(entry.caption);
            // An entry with children becomes a submenu, filled by the same method; its own run is
            // not connected.
            if (!entry.children.empty()) {
                AddEntries(*menu.addMenu(caption), entry.children);
                continue;
            }
            // The action keeps its own copy of the function, independent of the entry list.
            std::function<void()> run = entry.run;
            QAction* action = menu.addAction(caption);
            // Checkable just when ticked, so that ordinary entries are not drawn as boxes to tick.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            QObject::connect(action, &QAction::triggered, [this, run, name = PlainCaption(entry.caption)] {
                // The refusal is caught inside the slot, because it would otherwise travel out
                // through Qt's signal handling.
                try {
                    run();
                } catch (const vn::CommandRefused& refused) {
                    Tell(name + " failed: " + refused.description());
                }
            });
        }
    }

    frmAlpha& alpha_;
    frmGrids& grids_;
    cad::CADctrlWidget& cad_;
    CadInputPort& input_; // the picks and the interactive drawing commands
    QWidget* window_;
    survey::SurveyEditCommands& survey_;
    // Guarded pointers: both windows delete themselves when closed, and these then read null,
    // which is the sign to create a new one.
    QPointer<frmFindView> findWindow_;
    QPointer<frmSelectView> selectWindow_;
    ClickModes clicks;
};

using Context = std::shared_ptr<Interactive>;

void Register(CommandKeywordTable& table, const std::string& keyword,
              std::function<void(const std::string&)> run) {
    table.Register(keyword, std::move(run));
}

void RegisterDrawingInputCommands(CommandKeywordTable& table, const Context& c) {
    // Kind 2 is the plain screen window; selx and xsel are two keywords for the same crossing
    // kind, 4.
    Register(table, "sels", [c](const std::string&) { c->ScreenWindow(2); });
    Register(table, "selx", [c](const std::string&) { c->ScreenWindow(4); });
    Register(table, "xsel", [c](const std::string&) { c->ScreenWindow(4); });
    Register(table, "updatesymcolours", [c](const std::string& argument) {
        ChangeSymbolColours(argument, [c](const std::string& line) { c->Tell(line); });
    });
    Register(table, "find", [c](const std::string& argument) { c->Find(argument); });
}

void RegisterListingAndMenuCommands(CommandKeywordTable& table, const Context& c) {
    Register(table, "textfile", [c](const std::string& argument) { c->AddTextFile(argument); });
    // A shorthand for textfile 3, the schedule listing.
    Register(table, "addsched", [c](const std::string&) { c->AddTextFile("3"); });
    table.Register("rclick", [c](const std::string& caption) { c->RunMenuEntry(caption); });
}

} // namespace

std::shared_ptr<ClickModes> WireClickModes(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                           cad::CADctrlWidget& cad, QWidget* window,
                                           survey::SurveyEditCommands& surveyEdits) {
    // Every callback below holds this shared pointer, so the context lives until the last of them
    // is dropped. It holds references to alpha, grids, cad and surveyEdits, which must therefore
    // outlive those callbacks.
    auto c = std::make_shared<Interactive>(alpha, grids, cad, window, surveyEdits);
    alpha.SetClickMode = [c](int mode) { c->clicks.SetClickMode(mode); };
    cad.Control().selectionChnage = [c](std::string& handle) { c->clicks.CAD_selectionChnage(handle); };
    cad.clickMode = [c] { return int(c->clicks.ClickMode); };
    cad.setClickMode = [c](int mode) { c->clicks.SetClickMode(mode); };
    cad.Control().Rclick = [c] { c->PopUpMenu(); };
    // These two hooks are set just when the shell services are already in place and of this type,
    // so the services have to be created before this call.
    if (auto* services = dynamic_cast<AlphaShellServices*>(vn::App().pShell)) {
        services->closeOption = [c](int option) { c->survey_.Edits().setCloseoption(option); };
        services->selectionWindow = [c] { return c->OpenSelectWindow(); };
    }
    // Points at the click modes inside the context but shares ownership of the whole, so a caller
    // that keeps this pointer keeps the context as well.
    std::shared_ptr<ClickModes> clicks(c, &c->clicks);
    RegisterClickModeCommands(table, clicks);
    RegisterDrawingInputCommands(table, c);
    RegisterListingAndMenuCommands(table, c);
    return clicks;
}

} // namespace vn::shell
