#include "ExportLayerTables.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"
#include "survey/frmLib.h"

#include <algorithm>
#include <cctype>

namespace vn::shell {

namespace {

std::string QuotedCell(const std::string& cell) {
    if (cell.find_first_of(",\"") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::vector<std::string> CommaFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string LayerFileText(const std::vector<ExportLayerTable::Row>& rows) {
    std::string text;
    for (const auto& row : rows) text += QuotedCell(row[0]) + "," + QuotedCell(row[1]) + "\r\n";
    return text;
}

ExportLayerTable::ExportLayerTable(LayerTableKind kind) : kind_(kind) {
    Reset();
}

const char* ExportLayerTable::Section() const {
    return kind_ == LayerTableKind::Dwg ? "DWGExportOptions" : "GENIOExportOptions";
}

const char* ExportLayerTable::DialogTitle() const {
    return kind_ == LayerTableKind::Dwg ? "DWG Export Settings" : "GENIO Export Settings";
}

const char* ExportLayerTable::Filter() const {
    return kind_ == LayerTableKind::Dwg
               ? "DWG Export Files (*.txt)|*.txt|All Files (*.*|*.*)"
               : "GENIO Export Files (*.txt)|*.txt|Varnel 4 MXT Files|*.MXT|All Files (*.*|*.*)";
}

std::string ExportLayerTable::Folder() const {
    return vn::App().strMyData +
           (kind_ == LayerTableKind::Dwg ? "/DWGExportSettings" : "/GENIOExportSettings");
}

void ExportLayerTable::Reset() {
    rows.assign(1, Row{});
    currentRow = 0;
    currentColumn = 0;
}

void ExportLayerTable::AppendEmptyRowWhenNeeded() {
    if (rows.empty() || !rows.back()[0].empty()) rows.push_back(Row{});
}

// A named column-0 cell keeps an empty row at the end; an emptied one removes
// its row (never the last, which is the table's empty row).
void ExportLayerTable::CellChanged(int row, int column) {
    (void)column;
    const std::size_t index = static_cast<std::size_t>(row - 1);
    if (index >= rows.size()) return;
    if (!rows[index][0].empty()) {
        if (index + 1 == rows.size()) rows.push_back(Row{});
    } else if (index + 1 < rows.size()) {
        rows.erase(rows.begin() + static_cast<long>(index));
    }
}

bool ExportLayerTable::LoadFromFile(const std::string& path) {
    return vn::Guarded(kind_ == LayerTableKind::Dwg ? "LoadDWGSettingsFromFile" : "LoadGENIOSettingsFromFile",
                       123, [&] {
                           const std::string extension = vb::UCase(Qivutils::GetExtension(path));
                           bool complete = true;
                           if (extension == "MXT" || extension == "TXT") {
                               const auto text = vn::files::ReadWholeFile(Qivutils::ResolveFileName(path));
                               if (!text || text->empty()) return false;
                               std::vector<Row> read;
                               int lineNumber = 0;
                               for (const std::string& line : vn::files::SplitLines(*text)) {
                                   ++lineNumber;
                                   if (line.empty()) continue;
                                   const std::vector<std::string> fields = CommaFields(line);
                                   if (fields.size() < 2) {
                                       INIutils::WriteLog(path + " line " + std::to_string(lineNumber) +
                                                          ": fewer than two fields, skipped");
                                       complete = false;
                                       continue;
                                   }
                                   read.push_back({fields[0], fields[1]});
                               }
                               rows = std::move(read);
                           }
                           VN5::VN5SetINI(Section(), "File", path, VN5::ProjectLevel);
                           TidyAfterLoad();
                           if (complete) Save(false);
                           return true;
                       });
}

void ExportLayerTable::TidyAfterLoad() {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
    while (!rows.empty() && rows.front()[0].empty()) rows.erase(rows.begin());
    AppendEmptyRowWhenNeeded();
}

// "<folder>/<title>.txt" whatever folder the dialog was in.
void ExportLayerTable::Save(bool askForName) {
    Qivutils::MakeFolder(Folder());
    std::string title = Qivutils::GetFileTitle(VN5::VN5GetINI(Section(), "File"));
    if (title.empty() || askForName) {
        title = fileDialog ? Qivutils::GetFileTitle(fileDialog(DialogTitle(), Filter(), Folder(), true)) : "";
        if (title.empty()) return;
    }
    const std::string file = Folder() + "/" + title + ".txt";
    VN5::VN5SetINI(Section(), "File", file, VN5::ProjectLevel);
    std::string error;
    if (!vn::files::ReplaceFileContents(file, LayerFileText(rows), &error))
        vn::Raise(75, file + ": " + error);
}

void ExportLayerTable::New() {
    Reset();
    VN5::VN5SetINI(Section(), "File", "", VN5::ProjectLevel);
    if (VN5::ShowMessage("Do you want to create default features from the current library?",
                         vb::YesNo + vb::Question, vn::kProgramTitle) == vb::Yes)
        FillFromLibrary();
}

// FillDWGGridFromLibrary / FillGENIOGridFromLibrary: each feature into the
// empty last row, the editing rule appending the next.
void ExportLayerTable::FillFromLibrary() {
    if (!libraryFeatures) return;
    for (const auto& [name, exported] : libraryFeatures()) {
        rows.back() = {name, exported};
        CellChanged(static_cast<int>(rows.size()), 0);
    }
}

void ExportLayerTable::ButtonClick(int index) {
    const char* handler = kind_ == LayerTableKind::Dwg ? "btnDWG_Click" : "btnGENIO_Click";
    vn::GuardedEvent(handler, [&] {
        Qivutils::MakeFolder(Folder());
        switch (index) {
        case 0: {
            const std::string chosen = fileDialog ? fileDialog(DialogTitle(), Filter(), Folder(), false) : "";
            if (!chosen.empty()) LoadFromFile(chosen);
            break;
        }
        case 1:
            Save(false);
            break;
        case 2:
            Save(true);
            break;
        case 3:
            New();
            break;
        default:
            break;
        }
    });
}

std::vector<std::string> ExportLayerTable::RightClickEntries() const {
    if (currentRow < 1 || !menuEntries) return {};
    return menuEntries();
}

void ExportLayerTable::MenuChosen(int entry) {
    const std::vector<std::string> entries = RightClickEntries();
    if (entry < 1 || entry > static_cast<int>(entries.size())) return;
    const std::size_t row = static_cast<std::size_t>(currentRow - 1);
    if (row >= rows.size()) return;
    rows[row][static_cast<std::size_t>(currentColumn)] =
        entries[static_cast<std::size_t>(entry - 1)].substr(0, 1000);
    CellChanged(currentRow, currentColumn);
}

void ExportLayerTable::SaveDWGExportGrid() {
    vn::Guarded("SaveDWGExportGrid", 183, [&] {
        if (VN5::VN5GetINI(Section(), "File").empty()) return;
        if (!rows.empty() && rows.back()[0].empty()) rows.pop_back();
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
        AppendEmptyRowWhenNeeded();
        currentRow = 0;
        currentColumn = 0;
        VN5::VN5SetINI(Section(), "Layers", TableText(), VN5::UserLevel);
    });
}

std::string ExportLayerTable::TableText() const {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) text += (r ? "|" : "") + rows[r][0] + "\t" + rows[r][1];
    return text;
}

std::vector<int> LibraryFeatureRows(const frmLib& library) {
    std::vector<int> rows;
    for (int row = 1; row < library.gridLib.Rows(); ++row)
        if (library.gridLib.Outline().Level(row) == 1) rows.push_back(row);
    return rows;
}

std::vector<std::pair<std::string, std::string>> LibraryFeatures(frmLib& library, LayerTableKind kind) {
    std::vector<std::pair<std::string, std::string>> features;
    const int was = library.CurrentRow();
    for (int row : LibraryFeatureRows(library)) {
        library.MakeCurrent(row);
        features.emplace_back(library.gridLib.TextMatrix(row, LibName), kind == LayerTableKind::Dwg
                                                                            ? library.feature.txtSymbolLayer
                                                                            : library.feature.txtFeatMX);
    }
    if (was > 0) library.MakeCurrent(was);
    return features;
}

} // namespace vn::shell
