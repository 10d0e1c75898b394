#include "DrawingEditCommands.h"

#include "CADctrlWidget.h"
#include "cad/NothingDrawn.h"
#include "cad/SelectionEdits.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"

namespace cad {

namespace {

using Handler = std::function<void(const std::string&)>;

constexpr double kDefaultTileSize = 500.0;

void Register(vn::CommandKeywordTable& table, const char* keyword, Handler run) {
    table.Register(keyword, std::move(run));
}

bool HasSelection(CADctrlWidget& cad) {
    const cadengine::SelectionSet* click = cad.Control().Drawing().SelectionSets().Find("Click");
    return click && click->Count() > 0;
}

// Trim or extend: the boundary is the selection; each pick edits until one is
// cancelled. No boundary, or no pick that edited, refuses the command.
void RepeatEdit(CADctrlWidget& cad, const char* noBoundary, const char* prompt,
                std::int32_t (ControlEdits::*edit)(const std::vector<double>&)) {
    if (!HasSelection(cad)) vn::RefuseInput(noBoundary);
    CadInputPort& input = cad.Control();
    int edited = 0;
    for (std::vector<double> p{0, 0, 0}; input.getPoint(p, prompt);)
        if ((cad.Control().Edits().*edit)(p) != 0) ++edited;
    cad.Control().Redraw();
    if (edited == 0)
        vn::RefuseNothingGiven(std::string(prompt) + ": nothing was picked to change; nothing changed");
}

// "splitdwg name[,size]": tiles of 500 without a size. No name, or a size that
// is not wholly a number above 0, refuses the command.
void Split(CADctrlWidget& cad, const std::string& argument) {
    std::string name = Qivutils::GetCommaField(0, argument);
    if (name.empty()) vn::RefuseInput("splitdwg needs a name: splitdwg NAME[,SIZE]");
    const std::string sizeText = Qivutils::GetCommaField(1, argument);
    const double size = sizeText.empty() ? kDefaultTileSize : vn::TypedNumber("Tile size", sizeText);
    if (!(size > 0)) vn::RefuseInput("Tile size: " + sizeText + " is not above 0");
    cad.Control().Files().SplitDWG(name, size);
}

// The file of "write" and "writesel", quoted or bare; none refuses the command.
std::string FileArgument(const char* keyword, const std::string& argument) {
    std::string file = Qivutils::PathArgument(argument);
    if (file.empty()) vn::RefuseInput(std::string(keyword) + " needs a file: " + keyword + " <file>");
    return file;
}

// "writesel": the block "<title>CARVE" (the name carve gives its block) into
// the file; the selection goes only once the file is written (a failed write
// refuses the command and keeps it).
void WriteSelection(CADctrlWidget& cad, const std::string& argument) {
    const std::string file = FileArgument("writesel", argument);
    cad.Control().Files().WritePart(Qivutils::GetFileTitle(file) + "CARVE", 0, 0, file);
    cad.Control().Selection().doSelectionFunction(12, "");
}

void RegisterEdits(vn::CommandKeywordTable& table, CADctrlWidget& cad) {
    Register(table, "trimto", [&cad](const std::string&) {
        RepeatEdit(cad, "Select Trim Line first", "Select Entity To Trim (Click Portion to Remove)",
                   &ControlEdits::TrimEnts);
    });
    Register(table, "extendto", [&cad](const std::string&) {
        RepeatEdit(cad, "Select 'Extend To' Line first", "Select Entity To Extend (Click End to Extend)",
                   &ControlEdits::ExtendEnts);
    });
    Register(table, "cadexplodesyms", [&cad](const std::string&) {
        if (cad.Control().Selection().doSelect("ENTTYPES", ",INSERT,") <= 0)
            vn::RefuseNothingGiven("The drawing has no symbols; nothing was exploded");
        cad.Control().Redraw();
        cad.Control().Selection().doSelectionFunction(3, "");
    });
    Register(table, "parfig", [&cad](const std::string&) {
        DrawsOrRefuses(cad.Control(), "No parallel was made", [&] { cad.Control().Edits().AddPfig(); });
    });
    Register(table, "autojoin", [&cad](const std::string&) {
        if (cad.Control().Edits().JoinAllTouchingLines("") == 0)
            vn::RefuseNothingGiven("No contours touch end to end; nothing was joined");
    });
    Register(table, "seljoin", [&cad](const std::string&) {
        if (!HasSelection(cad)) vn::RefuseInput(kNothingSelected);
        if (cad.Control().Edits().JoinAllTouchingLines("SELECT") == 0)
            vn::RefuseNothingGiven("No selected lines touch end to end; nothing was joined");
    });
    // The drawing's own polylines: a survey's string is the survey's, drawn
    // again as the survey holds it at the next reprocess.
    Register(table, "pfill", [&cad](const std::string&) {
        const ControlSelection& selection = cad.Control().Selection();
        const auto surveyString = [&selection](const std::string& handle) {
            return selection.surveyNodeText && !selection.surveyNodeText(handle).empty();
        };
        if (cad.Control().Edits().PolyFiller(surveyString) == 0)
            vn::RefuseNothingGiven("No polyline of the drawing's own to close, fill or give a height (the "
                                   "survey's strings are the survey's); nothing changed");
    });
    Register(table, "damage", [&cad](const std::string&) {
        if (!cad.Control().Edits().Damage())
            vn::RefuseNothingGiven("No damage outline is selected; nothing changed");
    });
    Register(table, "to2d", [](const std::string&) {}); // kept for old scripts: it changes nothing
    Register(table, "cadfindint", [&cad](const std::string&) { cad.Control().Edits().FindAllIntersects(); });
}

void RegisterFiles(vn::CommandKeywordTable& table, CADctrlWidget& cad) {
    Register(table, "qex", [&cad](const std::string&) {
        if (vn::App().strProjectFile.empty())
            Qivutils::RefuseWrite("The project has no file yet: save it first, the export goes beside it");
        cad.Control().Files().QuickExport(vn::App().strProjectFile);
    });
    Register(table, "list", [&cad](const std::string&) {
        if (!HasSelection(cad)) vn::RefuseInput(kNothingSelected);
        cad.Control().Files().ListEntities();
    });
    Register(table, "splitdwg", [&cad](const std::string& argument) { Split(cad, argument); });
    Register(table, "write", [&cad](const std::string& argument) {
        const std::string file = FileArgument("write", argument);
        cad.Control().Files().WritePart(Qivutils::GetFileTitle(file), 0, 0, file);
    });
    Register(table, "writesel", [&cad](const std::string& file) { WriteSelection(cad, file); });
}

} // namespace

void RegisterDrawingEditCommands(vn::CommandKeywordTable& table, CADctrlWidget& control) {
    RegisterEdits(table, control);
    RegisterFiles(table, control);
}

} // namespace cad
