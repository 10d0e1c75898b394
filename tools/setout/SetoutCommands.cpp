/*
 * Registers the keywords of the setting-out order window and the as-built comparison, and runs the
 * words after them as if their buttons were pressed. An argument is split at blanks outside
 * quotes, its numbers are checked, and then its words run from left to right until one is refused.
 * The order window is made at registration and the comparison on first use; later commands reuse
 * the same objects. In both cases a word refused while running still leaves the window on display
 * before the command fails. The function handed back to the program closes the order window with
 * the project.
 */
#include "SetoutCommands.h"

#include "cad/DrawOverlays.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmAsBuilt.h"
#include "frmSetoutOrder.h"
#include "platform/cadengine/Document.h"
#include "survey/frmGrids.h"

#include <cmath>
#include <exception>
#include <sstream>

namespace vn::setout {

namespace {

// The words split at blanks; a double-quoted part keeps its blanks and loses
// its quotes (design="/jobs/site a/Design.VN5").
std::vector<std::string> Words(const std::string& text) {
    // The flag any marks that a word has begun, even one without characters: a pair of quotes on
    // its own yields an empty word, while a run of blanks yields none.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it to end it. An unclosed quote also ends here, having
    // taken in the blanks up to the end of the text.
    if (any) words.push_back(word);
    return words;
}

// The words that take a number, each read whole before the window does
// anything: "tol=abc" refuses the command naming it, never reads as 0.
void CheckNumberWords(const std::vector<std::string>& words, std::initializer_list<const char*> names) {
    // "id" may stand without a value because its offset is optional. The other names go to
    // WordNumber with or without one.
    for (const std::string& word : words) {
        const CommandWord split = SplitCommandWord(word);
        for (const char* name : names)
            if (split.name == name && (split.hasValue || split.name != "id")) WordNumber(split);
    }
}

// A word the window does not know is the user's slip: told plainly, the command refused.
void Refused(const std::string& word) {
    vn::RefuseInput("\"" + word + "\" is no action of this window");
}

// A file word that wrote nothing (no file chosen, the question declined) fails
// the command; what stopped it was told where it happened.
void NothingWritten(const std::string& word) {
    // Thrown as CommandRefused, the type openOrder catches, so the window is still shown before
    // the command fails.
    throw vn::CommandRefused(vn::kInputRefused, "\"" + word + "\" wrote no file", "SetoutCommands");
}

// A row or column a word names, within first..last; a number outside (a row
// the list or the raw grid does not have) refuses the command naming the word.
int WithinRange(const std::string& word, double number, int first, int last, const char* what) {
    // The range is tested before the cast, so the number fits an int. A fraction such as 2.5 is
    // refused, and so is a NaN, which is unequal to itself. With an empty list last is 0 and first
    // is 1, so every number is refused.
    if (number < first || number > last || number != std::floor(number))
        vn::RefuseInput("\"" + word + "\" names no " + what + " (" + std::to_string(first) + " to " +
                        std::to_string(last) + "); nothing more was done");
    return static_cast<int>(number);
}

// The row of the comparison table an "error=" word names.
int ComparedRow(const frmAsBuilt& window, const std::string& word, double number) {
    // With no rows under the headers the range would run backwards, so this case gets its own
    // message pointing to "compare".
    const int last = window.gridCompare.Rows() - 1;
    if (last < kCompareHeaderRows)
        vn::RefuseInput("\"" + word +
                        "\" names no row: the comparison has none (\"compare\" first); nothing "
                        "more was done");
    return WithinRange(word, number, kCompareHeaderRows, last, "row of the comparison");
}

} // namespace

// "sort" and "delete" take the following word as their number, and ++i steps over it. As the last
// word they have no number, pass here and are refused when they run. Only the reading is checked
// now; the range depends on the list at the moment the word runs.
void CheckOrderWords(const std::string& text) {
    const std::vector<std::string> words = Words(text);
    CheckNumberWords(words, {"row"});
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "sort")
            TypedNumber("Sort column", words[++i]);
        else if (words[i] == "delete")
            TypedNumber("Row to delete", words[++i]);
}

void RunOrderWords(frmSetoutOrder& window, const std::string& text) {
    // Checked here as well as in openOrder, because this function can also be called directly with
    // a window.
    CheckOrderWords(text);
    const std::vector<std::string> words = Words(text);
    // Without grids, "row=" and "report" match no branch below and end in the refusal at the
    // bottom.
    frmGrids* grids = App().pGrids;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const CommandWord split = SplitCommandWord(word);
        const std::string& name = split.name;
        if (word == "closest")
            window.btnClosest_Click();
        else if (word == "group")
            window.Check1_Click(true);
        else if (word == "ungroup")
            window.Check1_Click(false);
        else if (word == "sort" && i + 1 < words.size()) {
            const std::string& column = words[++i];
            // Columns count from 0, rows from 1, since row 0 of the list holds the headers.
            window.HeaderDoubleClick(WithinRange(word + " " + column, TypedNumber("Sort column", column), 0,
                                                 kSetoutColumns - 1, "column of the list"));
        } else if (word == "delete" && i + 1 < words.size()) {
            const std::string& row = words[++i];
            // The row is made the current one first because the menu handler takes no row.
            // DataRows() is read at this moment, so a second "delete" is measured against the list
            // as it then stands.
            window.list.grid.Selection().SetRow(WithinRange(word + " " + row,
                                                            TypedNumber("Row to delete", row), 1,
                                                            window.list.DataRows(), "row of the list"));
            window.mnuDelete_Click();
        } else if (word == "continue") {
            if (!window.btnDone_Click()) NothingWritten(word);
        } else if (word == "send")
            window.SendToLinkEngine(0);
        else if (word == "lm80")
            window.SendToHandheld();
        else if (word == "csv") {
            if (!window.SaveXYZ()) NothingWritten(word);
        } else if (name == "row" && grids) {
            const int row =
                WithinRange(word, WordNumber(split), 1, grids->gridRAW.Rows() - 1, "row of the raw grid");
            // Brings the raw grid's tab to the front before its current row is set.
            grids->currentTab = 0;
            grids->gridRAW.SetRow(row);
        } else if (word == "report" && grids) {
            if (!window.SaveReport(*grids)) NothingWritten(word);
        } else if (word == "close")
            window.Unload();
        else
            Refused(word);
    }
}

void RunAsBuiltWords(frmAsBuilt& window, const std::string& text) {
    using Match = CompareOptions::Match;
    // Option words only store values here, so they belong before the "compare" that is to use
    // them. They stay set for later words, and 3d, unmatched, oot and vectors have no word that
    // switches them off.
    CompareOptions& o = window.options;
    const std::vector<std::string> words = Words(text);
    CheckNumberWords(words, {"id", "closest", "cad", "tol", "error"});
    for (const std::string& word : words) {
        const CommandWord split = SplitCommandWord(word);
        const std::string &name = split.name, &value = split.value;
        // id, closest and cad each set the match, so the last one given decides; closest and cad
        // also share one distance. In "closest=0.5 id" the match is by id with offset 0, and the
        // 0.5 stays stored. A fractional offset is rounded, halves to the even number in the
        // default rounding mode: 2.5 becomes 2.
        if (name == "design")
            window.SetDesign(value);
        else if (name == "id")
            o.match = Match::ById,
            o.offset = split.hasValue ? vb::ClampedInt(std::nearbyint(WordNumber(split))) : 0;
        else if (name == "closest")
            o.match = Match::ByClosest, o.closest = WordNumber(split);
        else if (name == "cad")
            o.match = Match::ByCAD, o.closest = WordNumber(split);
        else if (name == "tol")
            o.redTol = WordNumber(split);
        else if (word == "3d")
            o.tol3D = true;
        else if (word == "unmatched")
            o.showUnMated = true;
        else if (word == "oot")
            o.ootOnly = true;
        else if (word == "vectors")
            o.errVectors = true;
        else if (word == "compare")
            window.btnCompare_Click();
        else if (word == "save") {
            if (!window.SaveAs()) NothingWritten(word);
        } else if (word == "table")
            window.mnuAdd_Click();
        else if (name == "error")
            window.mnuAddErr_Click(ComparedRow(window, word, WordNumber(split)));
        else if (word == "close")
            window.Form_Unload();
        else
            Refused(word);
    }
}

// Keeps references to the drawing control in the callbacks and commands, so it must outlive them.
std::function<void()>
RegisterSetoutCommands(CommandKeywordTable& table, CADctrl& cad, std::shared_ptr<SetoutWindows> windows,
                       InputBoxFunction inputBox, compute::frmExternalCoords* externalCoords,
                       std::function<std::string()> selectFeature, PlanTextFunction planText,
                       cad::AfterDrawOverlays* overlays, SetoutShellHooks hooks) {
    RegisterRovaskCommand(table, cad, windows, std::move(inputBox), externalCoords, std::move(selectFeature));
    // One window object is shared by the route overlay, both keywords and the closing function,
    // and lives until the last of them is gone.
    auto order = std::make_shared<frmSetoutOrder>();
    if (overlays)
        overlays->Register(
            "setout route",
            [order, windows](cadengine::Painter& render) {
                order->DrawRoute(render, windows && windows->OrderShown());
            },
            cad::OverlaySpace::Model);
    order->host.redraw = [&cad] { cad.Redraw(); };
    order->host.exportDialog = std::move(hooks.exportDialog);
    order->host.drawing = [&cad]() -> const cadengine::Document* {
        CADDocument* vd = cad.GetVD();
        return vd ? vd->Engine() : nullptr;
    };
    auto openOrder = [order, windows](bool matchSelection, const std::string& argument) {
        frmGrids* grids = App().pGrids;
        if (!grids) return;
        CheckOrderWords(argument); // before the window opens or the selection is matched
        // Matched before Form_Load, which is handed the same grids.
        if (matchSelection && grids->currentTab == 0) grids->Selection().MatchRawGridSelectionInFeatGrid();
        order->Form_Load(*grids);
        // A refused word or file fails the command (the dispatcher's refusal)
        // once the window is shown; a program fault shows the error box.
        std::exception_ptr refusal;
        GuardedEvent("export", [&] {
            try {
                RunOrderWords(*order, argument);
            } catch (const CommandRefused&) {
                refusal = std::current_exception();
            }
        });
        // "close" among the words may have unloaded the window by now, so the loaded flag decides
        // between showing it and reporting it closed.
        if (windows) order->loaded ? windows->ShowOrder(*order) : windows->Closed();
        if (App().pShell)
            App().pShell->AddFeedBack("Setout order: " + order->PointsText() + ", " + order->lblWalk +
                                      " to walk");
        if (refusal) std::rethrow_exception(refusal);
    };
    table.Register("export", [openOrder](const std::string& a) { openOrder(true, a); });
    table.Register("trimsend", [openOrder](const std::string& a) { openOrder(false, a); });

    // The inner pointer is empty until the first "asbuilt". The shared pointer around it keeps the
    // registered function copyable, with each copy reaching the same window.
    auto asBuilt = std::make_shared<std::unique_ptr<frmAsBuilt>>();
    // The fallback drops the place, as the feedback line has no use for it.
    PlanTextFunction plan = planText ? std::move(planText) : [](const std::string& text, const std::string&) {
        if (App().pShell) App().pShell->AddFeedBack(text);
    };
    // The hooks are copied after exportDialog was moved out of them; only the two project hooks
    // are used from this copy.
    table.Register("asbuilt", [asBuilt, windows, &cad, plan, hooks](const std::string& argument) {
        if (!*asBuilt) {
            *asBuilt = std::make_unique<frmAsBuilt>(App().pGrids, &cad);
            (*asBuilt)->showReport = plan;
            (*asBuilt)->linkedProjects = hooks.linkedProjects;
            (*asBuilt)->editLinks = hooks.editLinks;
            (*asBuilt)->Form_Load();
        }
        frmAsBuilt& window = **asBuilt;
        // A refused word or design fails the command (the dispatcher's
        // refusal); the window is shown all the same.
        try {
            // No GuardedEvent here, so any exception, not just a refusal, shows the window and
            // then passes on to the caller.
            RunAsBuiltWords(window, argument);
        } catch (...) {
            if (windows) windows->ShowAsBuilt(window);
            throw;
        }
        if (windows) windows->ShowAsBuilt(window);
    });
    return [order, windows] {
        if (!order->loaded) return;
        order->Unload();
        if (windows) windows->Closed();
    };
}

} // namespace vn::setout
