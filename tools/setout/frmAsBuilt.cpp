/*
 * Compares surveyed points with those of a design project and turns the result table into
 * clipboard, CSV, report and print output. Form_Load restores the options first, because the
 * design list and the source grids depend on the restored design name. A compare reads the two
 * source grids, refills the table and redraws the error lines; the outputs then work from that
 * table and the column visibility. A source text with a dot is read as a project file, any other
 * non-empty text stands for the survey of the open project.
 */
#include "frmAsBuilt.h"

#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Document.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <stdlib.h>

namespace vn::setout {

namespace {

// Erased at the start of each compare, so anything else drawn on this layer is lost then.
constexpr const char* kAsBuiltLayer = "$ASBUILT";

// Drops the text when there is no shell, so callers need no check of their own.
void AsBuiltFeedback(const std::string& text) {
    if (App().pShell) App().pShell->AddFeedBack(text);
}

// The text without leading and trailing characters of the set.
std::string Trimmed(const std::string& text, const char* set = " \t\r\n") {
    const size_t first = text.find_first_not_of(set);
    // Text made only of characters of the set ends here; substr would throw if it were given npos
    // as the start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// The values of a section of an INI file, in file order.
std::vector<std::string> SectionValues(const std::string& file, const std::string& section) {
    std::vector<std::string> values;
    // A file that cannot be opened yields no lines, so the result is an empty list.
    std::ifstream in(file);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (!line.empty() && line.front() == '[') {
            // The header must stand at the start of the trimmed line, in any letter case. Every
            // other header line switches the flag off, and a section that occurs twice adds its
            // values both times.
            inside = Qivutils::InStrNoCase(line, "[" + section + "]") == 1;
        } else if (inside && line.find('=') != std::string::npos) {
            // Splits at the first equals sign, so a value may hold more of them: "a=b=c" gives
            // "b=c". The key is dropped.
            values.push_back(line.substr(line.find('=') + 1));
        }
    }
    return values;
}

// Fifteen significant digits write 0.1 as "0.1" and keep small tolerances that std::to_string
// would cut after six decimals.
std::string NumberText(double value) {
    std::ostringstream out;
    out << std::setprecision(15) << value;
    return out.str();
}

std::string DefaultIni() {
    return Core().strDefaultIni;
}

// A design project's raw grid read into grid through a scratch folder outside
// the work folder, so nothing of the design is saved with the open project.
// Why it cannot be read, naming the file; "" when it was.
std::string ReadDesignRawGrid(const std::string& path, vn::grid::Grid& grid) {
    const std::string cannot = "The design " + path + " cannot be read: ";
    // Checked before the archive is opened, so an unreadable file is reported with its own reason
    // and not as a bad archive.
    if (const std::string why = vn::files::WhyUnreadable(Qivutils::NativePath(path)); !why.empty())
        return cannot + why;
    std::string scratch = (std::filesystem::path(vn::SystemTempFolder()) / "varnel-design-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so from here on scratch
    // names a folder of this call's own.
    if (!::mkdtemp(scratch.data())) return cannot + "no scratch folder could be made";
    std::string fault;
    // Failures are collected in fault and not returned at once, because the scratch folder has to
    // be removed first.
    try {
        const std::string raw = VN5::ExtractLinkedFile(path, vn::project::kRawGridFile, false, scratch);
        if (raw.empty())
            fault = std::string("it is no project holding a raw grid (") + vn::project::kRawGridFile + ")";
        else
            grid.LoadGrid(raw);
    } catch (const std::exception& failure) {
        fault = std::string("it is no project archive (") + failure.what() + ")";
    }
    // With an error_code a file-system error in the clean-up does not throw, so it cannot replace
    // the result of the read.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return fault.empty() ? std::string() : cannot + fault;
}

} // namespace

std::string LinkedProjectsIni() {
    return (std::filesystem::path(AppFolder()) / "LinkedPros.ini").string();
}

void frmAsBuilt::Form_Load() {
    GuardedEvent("Form_Load", [&] {
        SetUpCompareTable(gridCompare);
        loadControls();
        for (int c = 0; c < kCompareColumns; ++c)
            hiddenColumns[c] = VN5::VN5GetINI("COMPARE", "COL" + std::to_string(c)) == "1";
        // Comes after loadControls, which restores txtDesign. LoadLinkedFiles may then fill a
        // blank design name, and only after that is it known which design grid to load.
        txtAsBuilt = Qivutils::GetFileTitle(App().strProjectFile);
        LoadLinkedFiles();
        LoadGrid(gridAsBuilt, txtAsBuilt, lblAsBuiltSummary);
        LoadGrid(gridDesign, txtDesign, lblDesignSummary);
    });
}

void frmAsBuilt::Form_Unload() {
    GuardedEvent("Form_Unload", [&] {
        saveControls();
        for (int c = 0; c < kCompareColumns; ++c)
            VN5::VN5SetINI("COMPARE", "COL" + std::to_string(c), hiddenColumns[c] ? "1" : "0",
                           VN5::SystemLevel);
    });
}

void frmAsBuilt::saveControls() const {
    const std::string file = DefaultIni();
    // Without a settings file the options last only as long as the window.
    if (file.empty()) return;
    auto put = [&](const char* key, const std::string& value) {
        INIutils::WriteINI("OPTION", key, value, file);
    };
    put("optByID", options.match == CompareOptions::Match::ById ? "1" : "0");
    put("optByClosest", options.match == CompareOptions::Match::ByClosest ? "1" : "0");
    put("optByCAD", options.match == CompareOptions::Match::ByCAD ? "1" : "0");
    put("txtOffset", std::to_string(options.offset));
    put("txtClosest", NumberText(options.closest));
    put("txtRedTol", NumberText(options.redTol));
    put("chkShowUnMated", options.showUnMated ? "1" : "0");
    put("chk3DTol", options.tol3D ? "1" : "0");
    put("chkOOTonly", options.ootOnly ? "1" : "0");
    put("chkErrVectors", options.errVectors ? "1" : "0");
    put("txtDesign", txtDesign);
}

void frmAsBuilt::loadControls() {
    const std::string file = DefaultIni();
    if (file.empty()) return;
    auto get = [&](const char* key) { return INIutils::ReadINIValue("OPTION", key, file); };
    // The last flag that is set wins: a file with several set ends as ById, and one with none
    // keeps the mode the options already have.
    if (get("optByClosest") == "1") options.match = CompareOptions::Match::ByClosest;
    if (get("optByCAD") == "1") options.match = CompareOptions::Match::ByCAD;
    if (get("optByID") == "1") options.match = CompareOptions::Match::ById;
    // An empty entry leaves the number as it was, while the check boxes below turn false unless
    // "1" is stored. In the default rounding mode nearbyint takes halves to the even number: 2.5
    // gives 2 and 3.5 gives 4.
    if (!get("txtOffset").empty())
        options.offset = static_cast<int>(std::nearbyint(vb::Val(get("txtOffset"))));
    if (!get("txtClosest").empty()) options.closest = vb::Val(get("txtClosest"));
    if (!get("txtRedTol").empty()) options.redTol = vb::Val(get("txtRedTol"));
    options.showUnMated = get("chkShowUnMated") == "1";
    options.tol3D = get("chk3DTol") == "1";
    options.ootOnly = get("chkOOTonly") == "1";
    options.errVectors = get("chkErrVectors") == "1";
    txtDesign = get("txtDesign");
}

void frmAsBuilt::LoadLinkedFiles() {
    cboDesign.clear();
    std::vector<std::string> offered = linkedProjects ? linkedProjects() : std::vector<std::string>();
    for (std::string& path : SectionValues(LinkedProjectsIni(), "LINKEDPROJECTS")) offered.push_back(path);
    // Keeps the first mention of each path. The match is exact, so two spellings of one path stay
    // as two entries.
    for (const std::string& path : offered)
        if (std::find(cboDesign.begin(), cboDesign.end(), path) == cboDesign.end()) cboDesign.push_back(path);
    if (!txtDesign.empty() && std::find(cboDesign.begin(), cboDesign.end(), txtDesign) == cboDesign.end())
        cboDesign.push_back(txtDesign);
    // A blank design takes the first path offered, so the window opens with a design whenever the
    // list has one.
    if (txtDesign.empty() && !cboDesign.empty()) txtDesign = cboDesign.front();
}

void frmAsBuilt::btnSearchDesign_Click(const std::function<void()>& refilled) {
    if (!editLinks) return;
    // The callback may run after this method has returned, so it holds its own copy of refilled.
    // The form is captured by pointer and must still exist when the linked-projects window closes.
    editLinks([this, refilled] {
        // Only the refill is guarded here; an error trapped in it does not keep refilled from
        // running.
        GuardedEvent("btnSearchDesign_Click", [&] { LoadLinkedFiles(); });
        if (refilled) refilled();
    });
}

// A design that cannot be read (a remembered one since moved) leaves the grid
// empty and says why in the summary.
void frmAsBuilt::LoadGrid(vn::grid::Grid& grid, const std::string& text, std::string& summary) {
    Guarded("LoadGrid", 0, [&] {
        // Emptied first, so an empty text or a failed read leaves no rows of the earlier source
        // behind.
        grid = vn::grid::Grid();
        if (!text.empty()) {
            if (text.find('.') != std::string::npos) {
                if (std::string why = ReadDesignRawGrid(text, grid); !why.empty()) {
                    // A failed read may have filled part of the grid; dropping it keeps a compare
                    // from running on half a design.
                    grid = vn::grid::Grid();
                    summary = std::move(why);
                    return;
                }
            } else if (grids_) {
                // The open project's survey, copied in memory (no file of it in the work folder).
                const vn::grid::Grid& live = grids_->gridRAW.VSFlexgrid();
                // Rows are removed from this copy only, the live survey keeps them. Removal runs
                // from the last row upward so that the indexes still to be visited stay valid:
                // with data rows 1 to 4 and rows 2 and 3 selected, row 4 goes first, then row 1.
                grid = live;
                // Two or more selected rows restrict the survey to them.
                if (live.Selection().SelectedRows() > 1)
                    for (int r = grid.Rows() - 1; r >= grid.FixedRows(); --r)
                        if (r >= live.Rows() || !live.Selection().IsSelected(r)) grid.RemoveItem(r);
            }
        }
        // Counts the points SurveyPoints finds, which is what btnCompare_Click hands to doCompare,
        // and not the grid's rows.
        summary = std::to_string(SurveyPoints(grid).size()) + " Records Loaded";
    });
}

// A design the user names that cannot be read is refused, naming the file; the
// design loaded before stays.
void frmAsBuilt::SetDesign(const std::string& path) {
    // The trial read into probe comes before any member changes, so a refusal leaves the name,
    // grid and summary as they were. An accepted file is read a second time by LoadGrid.
    if (path.find('.') != std::string::npos) {
        vn::grid::Grid probe;
        if (const std::string why = ReadDesignRawGrid(path, probe); !why.empty()) vn::RefuseInput(why);
    }
    txtDesign = path;
    LoadGrid(gridDesign, txtDesign, lblDesignSummary);
}

void frmAsBuilt::btnCompare_Click() {
    GuardedEvent("btnCompare_Click", [&] {
        // Remembers the design under the as-built project's title; LoadLinkedFiles offers the
        // values of this section again.
        INIutils::WriteINI("LINKEDPROJECTS",
                           Qivutils::GetFileTitle(
                               txtAsBuilt.find('.') == std::string::npos ? App().strProjectFile : txtAsBuilt),
                           txtDesign, LinkedProjectsIni());
        // The lines of the previous compare go first, otherwise the drawing would show both
        // results.
        if (cad_) cad_->Layers().EraseLayer(kAsBuiltLayer);
        if (options.match == CompareOptions::Match::ByCAD) {
            // The design's block is copied into a document of its own, apart from the open
            // drawing. With no drawing open it stays empty and the compare still runs.
            cadengine::Document scratch;
            CADDocument* open = cad_ ? cad_->GetVD() : nullptr;
            if (open && open->Engine())
                CopyBlockInto(scratch, *open->Engine(), Qivutils::GetFileTitle(txtDesign));
            doCADCompare(gridCompare, CoordinatedRows(gridAsBuilt), &scratch, options);
        } else {
            doCompare(gridCompare, SurveyPoints(gridAsBuilt), SurveyPoints(gridDesign), options);
        }
        // The formatter hands each line's ends and colour to this callback. Without a drawing host
        // the table is still formatted and only the lines are left out.
        FormatCompareResults(gridCompare, options, [&](const auto& from, const auto& to, int colour) {
            if (cad_)
                cad_->CREATEline({from[0], from[1], from[2]}, {to[0], to[1], to[2]}, kAsBuiltLayer,
                                 static_cast<std::int16_t>(colour));
        });
        int flagged = 0;
        // Title rows are left out of both figures, so the flagged count can be set against the row
        // count.
        for (int r = kCompareHeaderRows; r < gridCompare.Rows(); ++r) flagged += IsFlagged(gridCompare, r);
        AsBuiltFeedback("As built: " + std::to_string(gridCompare.Rows() - kCompareHeaderRows) + " rows, " +
                        std::to_string(flagged) + " out of tolerance");
    });
}

std::string frmAsBuilt::CopyText() const {
    std::vector<int> rows;
    for (int r = kCompareHeaderRows; r < gridCompare.Rows(); ++r)
        if (gridCompare.Selection().IsSelected(r)) rows.push_back(r);
    if (rows.empty())
        for (int r = kCompareHeaderRows; r < gridCompare.Rows(); ++r) rows.push_back(r);
    std::string text;
    for (int r : rows) {
        std::string line;
        bool first = true;
        for (int c = 0; c < kCompareColumns; ++c) {
            if (hiddenColumns[c]) continue;
            // The flag decides on the tab, not the column number, because the first visible column
            // need not be column 0: with column 0 hidden, a line starts directly with the text of
            // column 1.
            line += (first ? "" : "\t") + gridCompare.TextMatrix(r, c);
            first = false;
        }
        text += line + "\r\n";
    }
    // Blanks only: a leading empty cell keeps its tab, so the columns stay in line.
    return Trimmed(text, " ");
}

void frmAsBuilt::mnuCopy_Click() {
    GuardedEvent("mnuCopy_Click", [&] {
        if (toClipboard) toClipboard(CopyText());
    });
}

void frmAsBuilt::SaveTable(const std::string& path) const {
    std::string text;
    // Starts at row 0 and ignores hiddenColumns, so unlike the copied text the file holds the
    // title rows and the hidden columns.
    for (int r = 0; r < gridCompare.Rows(); ++r) {
        for (int c = 0; c < kCompareColumns; ++c) {
            if (c) text += ',';
            text += gridCompare.TextView(r, c);
        }
        text += "\r\n";
    }
    Qivutils::WriteUserFile(path, text);
}

bool frmAsBuilt::SaveAs() {
    ShellServices* shell = App().pShell;
    if (!shell) return false;
    const std::string path = shell->SelectFile("As Built Report File(*.CSV)|*.CSV", false,
                                               VN5::VN5GetINI("FOLDERS", "DEFAULTGEO"));
    if (path.empty()) return false;
    // Any answer but Yes leaves the existing file alone and returns false, just as a cancelled
    // file dialog does.
    if (std::filesystem::exists(path) &&
        VN5::ShowMessage("Warning! File Exists. OK to Overwrite?", vb::YesNo) != vb::Yes)
        return false;
    // A refused write leaves the method here, so the feedback line and the opening of the file
    // follow only a written table.
    SaveTable(path);
    AsBuiltFeedback("As built table written to " + path);
    VN5::myNotepad(path);
    return true;
}

void frmAsBuilt::mnuSaveas_Click() {
    GuardedEvent("mnuSaveas_Click", [&] { SaveAs(); });
}

std::string frmAsBuilt::TextTable() const {
    std::string text;
    // Starts at row 1 and not at kCompareHeaderRows, so row 0 is the only one left out.
    for (int r = 1; r < gridCompare.Rows(); ++r) {
        for (int c = 0; c < kCompareColumns; ++c)
            if (!hiddenColumns[c]) text += Qivutils::PadString(gridCompare.TextView(r, c), 10);
        text += "\r\n";
    }
    return text;
}

std::pair<std::string, std::string> frmAsBuilt::ErrorBox(int row) const {
    if (row < kCompareHeaderRows || row >= gridCompare.Rows()) return {};
    const auto& g = gridCompare;
    return {"Pt:" + g.TextMatrix(row, CmpId) + g.TextMatrix(row, CmpCode) +
                "\r\ndE:" + g.TextMatrix(row, CmpDX) + "\r\ndN:" + g.TextMatrix(row, CmpDY) +
                "\r\ndZ:" + g.TextMatrix(row, CmpDZ),
            g.TextMatrix(row, CmpX) + "," + g.TextMatrix(row, CmpY) + "," + g.TextMatrix(row, CmpZ)};
}

void frmAsBuilt::mnuAdd_Click() {
    GuardedEvent("mnuAdd_Click", [&] {
        if (showReport) showReport(TextTable(), "");
    });
}

void frmAsBuilt::mnuAddErr_Click(int row) {
    GuardedEvent("mnuAddErr_Click", [&] {
        const auto [text, place] = ErrorBox(row);
        if (showReport) showReport(text, place);
    });
}

std::optional<std::array<double, 2>> frmAsBuilt::CentreOf(int row, int col) const {
    if (row < kCompareHeaderRows || row >= gridCompare.Rows()) return std::nullopt;
    // A click right of CmpZ centres on the design position, any other on the surveyed one. The x +
    // 1 below needs the Y column to follow its X column directly in both groups.
    const int x = col > CmpZ ? CmpDesignX : CmpX;
    return std::array<double, 2>{vb::Val(gridCompare.TextView(row, x)),
                                 vb::Val(gridCompare.TextView(row, x + 1))};
}

// A column number out of range is ignored. The change reaches the settings only when Form_Unload
// runs.
void frmAsBuilt::ToggleColumn(int col) {
    if (col >= 0 && col < kCompareColumns) hiddenColumns[col] = !hiddenColumns[col];
}

std::string frmAsBuilt::PrintDocumentName() const {
    return "As Built Comparison between " + Qivutils::GetFileTitle(txtAsBuilt) + " and " +
           Qivutils::GetFileTitle(txtDesign);
}

void frmAsBuilt::mnuPrint_Click() {
    GuardedEvent("mnuPrint_Click", [&] {
        if (printTable) printTable(PrintDocumentName());
    });
}

} // namespace vn::setout
