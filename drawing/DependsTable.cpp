#include "DependsTable.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "GenerationErrors.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/cadengine/Document.h"
#include "survey/AttributeLine.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.emplace_back(text.substr(start, comma - start));
    fields.emplace_back(text.substr(start));
    return fields;
}

std::string JoinCommas(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
    return text;
}

// "LINE<n>" gives n; anything else -1.
int LineNumberOf(std::string_view field) {
    if (!field.starts_with("LINE") || field.size() == 4) return -1;
    const std::string_view digits = field.substr(4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return vb::ClampedInt(vb::Val(digits));
}

// A case-free search for an upper-case needle. The program writes the details
// in capitals, so an exact search settles most rows, and only a row holding
// small letters is compared letter by letter.
bool ContainsUpper(std::string_view text, std::string_view upperNeedle) {
    if (text.find(upperNeedle) != std::string_view::npos) return true;
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    return std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

// "KERB,LINE2" (any case) gives "KERB,LINE2"; a match of any other shape none.
std::optional<std::string> LineKey(std::string_view match) {
    const std::string upper = vb::UCase(match);
    const std::size_t comma = upper.find(',');
    if (comma == 0 || comma == std::string::npos || upper.find(',', comma + 1) != std::string::npos)
        return std::nullopt;
    if (LineNumberOf(std::string_view(upper).substr(comma + 1)) < 0) return std::nullopt;
    return upper;
}

// Every "<feature>,LINE<n>" pair of neighbouring fields of stored details.
std::vector<std::string> LineKeysOf(std::string_view details) {
    std::vector<std::string> fields = SplitCommas(vb::UCase(details));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
        if (!fields[i].empty() && LineNumberOf(fields[i + 1]) >= 0)
            keys.push_back(fields[i] + "," + fields[i + 1]);
    return keys;
}

} // namespace

DependsTable::DependsTable(frmGrids& grids, CadEntitiesPort& cad)
    : grids_(grids), grid_(grids.gridDepends), cad_(cad) {}

// The table's changes go through the depends grid's recording setters: an
// undo takes back the rows a command wrote or removed (while a reprocess
// runs, nothing is recorded, at no cost).
void DependsTable::AddDepends(const std::string& master, const std::string& dependant,
                              std::string_view details) {
    vn::Guarded("AddDepends", errors::AddDepends, [&] {
        vn::grid::Grid& g = table();
        const Current now = current();
        if (!dependant.empty()) {
            if (g.Cols() < kColumns) grid_.SetCols(kColumns);
            if (writePosition_ >= g.Rows()) grid_.SetRows(writePosition_ + kGrowth);
            std::string stored;
            stored.reserve(details.size() + 2);
            stored.append(1, ',').append(details).append(1, ',');
            g.ReserveRowCells(writePosition_, kColumns); // one allocation for the row's three cells
            grid_.SetTextMatrix(writePosition_, 0, master);
            grid_.SetTextMatrix(writePosition_, 1, dependant);
            grid_.SetTextMatrix(writePosition_, 2, stored);
            indexRow(writePosition_, now);
            ++writePosition_;
            keep(now); // writes and growth leave the indexed rows where they were
        } else if (master.empty()) {
            cutRows(0);
            writePosition_ = 0;
            lineRows_.clear();
            linesAt_ = g.ChangeCount();
            masters_.Empty(g);
            dependants_.Empty(g);
        } else if (master == ".") {
            cutRows(std::min(writePosition_, g.Rows()));
        } else if (master == "-") {
            writePosition_ = std::max(writePosition_ - 1, 0); // never before the first row
        } else if (master == "S") {
            RemoveBlankDependsRows();
            writePosition_ = g.Rows();
        }
    });
}

DependsTable::Current DependsTable::current() const {
    const vn::grid::Grid& g = table();
    return {masters_.Current(g), dependants_.Current(g), linesCurrent()};
}

void DependsTable::keep(const Current& was) {
    const vn::grid::Grid& g = table();
    if (was.masters) masters_.Keep(g);
    if (was.dependants) dependants_.Keep(g);
    if (was.lines) linesAt_ = g.ChangeCount();
}

void DependsTable::CollapseOutline() {
    const Current now = current();
    table().Outline().CollapseToLevel(1);
    keep(now);
}

void DependsTable::RemoveBlankDependsRows() {
    vn::Guarded("RemoveBlankDependsRows", errors::RemoveBlankDependsRows, [&] {
        int rows = table().Rows();
        while (rows > 0 && masterAt(rows - 1).empty()) --rows;
        if (rows != table().Rows()) cutRows(rows);
    });
}

// Rows cut off the end, recorded. Cutting to none cannot be recorded row by
// row (the history goes with it), unless only blank rows go, which no undo
// needs back. The rows cut leave the indexes (they are blank but for a run
// that failed).
void DependsTable::cutRows(int rows) {
    const vn::grid::Grid& g = table();
    const Current now = current();
    bool blank = true;
    for (int row = rows; row < g.Rows() && g.Cols() >= 2; ++row) { // no columns: no text
        if (masterAt(row).empty() && dependantAt(row).empty()) continue;
        blank = false;
        if (rows == 0) break; // every index is emptied below
        if (now.masters) masters_.Remove(g, row);
        if (now.dependants) dependants_.Remove(g, row);
    }
    if (rows == 0 && blank)
        table().SetRows(0);
    else
        grid_.SetRows(rows);
    if (rows == 0) {
        masters_.Empty(g);
        dependants_.Empty(g);
    }
    keep(now); // the line index checks each row it names
}

void DependsTable::RemoveRow(int row) {
    RemoveRows({row});
}

void DependsTable::RemoveRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) return;
    const vn::grid::Grid& g = table();
    const Current now = current();
    for (int row : rows) {
        if (now.masters) masters_.Remove(g, row);
        if (now.dependants) dependants_.Remove(g, row);
    }
    grid_.RemoveItems(rows);
    if (now.masters) masters_.RowsRemoved(rows);
    if (now.dependants) dependants_.RowsRemoved(rows);
    writePosition_ = std::max(writePosition_ - static_cast<int>(rows.size()), 0); // "-" for each
    keep({now.masters, now.dependants, false}); // the line index holds row numbers, which moved
}

// The rows of the handle's dependants, recursively, each entity deleted as
// its row is found; a row is taken once, so that a cycle ends.
void DependsTable::gatherDependantsOf(const std::string& handle, std::vector<int>& going,
                                      std::unordered_set<int>& taken,
                                      std::unordered_set<std::string>& deleted) {
    for (int row : RowsOfMaster(handle)) {
        if (!taken.insert(row).second) continue;
        going.push_back(row);
        // A dependant of many masters (a string's line, of each of its points)
        // goes once, with its own dependants.
        std::string dependant(dependantAt(row));
        if (!deleted.insert(dependant).second) continue;
        cad_.DeletebyHandle(dependant);
        gatherDependantsOf(dependant, going, taken, deleted);
    }
}

void DependsTable::RemoveAllDepentantCAD(const std::string& handle) {
    RemoveAllDependantsOf({handle});
}

void DependsTable::RemoveAllDependantsOf(const std::vector<std::string>& handles) {
    vn::Guarded("RemoveAllDepentantCAD", errors::RemoveAllDepentantCAD, [&] {
        std::vector<int> going;
        std::unordered_set<int> taken;
        std::unordered_set<std::string> deleted;
        for (const std::string& handle : handles) {
            if (handle.empty() || !deleted.insert(handle).second) continue;
            cad_.DeletebyHandle(handle);
            gatherDependantsOf(handle, going, taken, deleted);
        }
        RemoveRows(std::move(going));
    });
}

void DependsTable::RemoveSpecifiDependancies(const std::string& master, const std::string& match) {
    vn::Guarded("RemoveSpecifiDependancies", errors::RemoveSpecifiDependancies, [&] {
        std::vector<int> going;
        for (int row : RowsOfMaster(master)) {
            if (Qivutils::InStrNoCase(detailsAt(row), match) == 0) continue;
            cad_.REMOVEhandle(std::string(dependantAt(row)));
            going.push_back(row);
        }
        RemoveRows(std::move(going));
    });
}

void DependsTable::DependancyLineShuffle(const std::string& feature, int n, int change) {
    (void)change; // the only caller passes -1
    vn::Guarded("DependancyLineShuffle", errors::DependancyLineShuffle, [&] {
        const Current now = current();
        const std::string marker = "," + feature + ",";
        for (int row = 0; row < table().Rows(); ++row) {
            if (Qivutils::InStrNoCase(detailsAt(row), marker) == 0) continue;
            std::vector<std::string> fields = SplitCommas(detailsAt(row));
            for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
                if (!vb::EqualsNoCase(fields[i], feature)) continue;
                const int line = LineNumberOf(fields[i + 1]);
                if (line > n) fields[i + 1] = "LINE" + std::to_string(line - 1);
                break;
            }
            grid_.SetTextMatrix(row, 2, JoinCommas(fields));
        }
        keep({now.masters, now.dependants, false}); // the details changed: the line index goes
    });
}

void DependsTable::LoadDependHelp() {
    vn::Guarded("LoadDependHelp", errors::LoadDependHelp, [&] {
        vn::grid::Grid& g = table();
        const Current now = current(); // the three columns stay as they are
        g.SetCols(5);
        for (int row = 0; row < g.Rows(); ++row) {
            g.SetTextMatrix(row, 3, cad_.EntityInfo(1, std::string(masterAt(row))));
            g.SetTextMatrix(row, 4, cad_.EntityInfo(1, std::string(dependantAt(row))));
        }
        g.Columns().AutoSize(0, g.Cols() - 1);
        keep(now);
    });
}

void DependsTable::AddFeatureDepends(int pointRow) {
    vn::Guarded("AddFeatureDepends", errors::AddFeatureDepends, [&] {
        std::string request = "SOURCE:";
        const std::string source = AttributeLine::ExtractAttribute(
            request, grids_.gridFeat.TextMatrix(pointRow, FieldOrder.FeatAttribute));
        const std::string id = grids_.mkStringId(pointRow, false);
        OrlithGrid& links = grids_.gridFeatDepends;
        const vn::grid::Grid& g = links.VSFlexgrid();
        if (g.Cols() < 2) links.SetCols(2);
        for (int row = 0; row < g.Rows(); ++row)
            if (g.TextView(row, 0) == source && g.TextView(row, 1) == id) return;
        const int row = g.Rows();
        links.SetRows(row + 1);
        links.SetTextMatrix(row, 0, source);
        links.SetTextMatrix(row, 1, id);
    });
}

void DependsTable::MarkRow(int row) {
    table().Selection().SetIsSelected(row, true);
    marked_.emplace_back(table().RowAt(row).id, row);
}

// The rows the table marked, found again by their identities.
std::vector<int> DependsTable::markedRows() const {
    std::vector<int> rows;
    for (const auto& [id, at] : marked_)
        if (const int row = table().RowOfId(id, at); row >= 0 && table().Selection().IsSelected(row))
            rows.push_back(row);
    return rows;
}

void DependsTable::ClearMarks() {
    for (int row : markedRows()) table().Selection().SetIsSelected(row, false);
    marked_.clear();
}

void DependsTable::RemoveMarkedRows() {
    RemoveRows(markedRows());
    marked_.clear();
}

// An index out of date is built again with the other, in one pass: an edit
// after an undo looks up both.
std::vector<int> DependsTable::RowsOfMaster(std::string_view handle) const {
    DependsTableIndex::Rebuild(table(), {&masters_, &dependants_});
    return masters_.Rows(table(), handle);
}

std::vector<int> DependsTable::RowsOfDependant(std::string_view handle) const {
    DependsTableIndex::Rebuild(table(), {&masters_, &dependants_});
    return dependants_.Rows(table(), handle);
}

std::string DependsTable::FirstDependant(std::string_view master) const {
    const std::vector<int> rows = RowsOfMaster(master);
    return rows.empty() ? std::string() : std::string(dependantAt(rows.front()));
}

std::vector<std::string> DependsTable::DependantsOf(std::string_view master) const {
    std::vector<std::string> found;
    for (int row : RowsOfMaster(master)) found.emplace_back(dependantAt(row));
    return found;
}

void DependsTable::ShowDependants(const std::string& master, const std::string& types, bool visible) {
    CADDocument* document = cad_.GetVD();
    cadengine::Document* drawing = document ? document->Engine() : nullptr;
    if (!drawing || master.empty()) return;
    for (const std::string& dependant : DependantsOf(master)) {
        // Read afresh each time: showing or hiding a text also moves the label symbols beside it.
        const cadengine::Entity* e = drawing->FindByHandle(dependant);
        if (!e) continue;
        const std::string type = e->TypeName();
        const bool wanted = (type == "VDINSERT" && types.find("SYM") != std::string::npos) ||
                            (type == "VDTEXT" && types.find("TEXT") != std::string::npos);
        const bool hidden = Qivutils::InStrNoCase(e->layer, "-HIDE") > 0;
        if (wanted && hidden == visible) cad_.Layers().visibleLayerToggle(dependant, type);
    }
}

void DependsTable::indexRow(int row, const Current& now) {
    const vn::grid::Grid& g = table();
    if (now.masters) masters_.Add(g, row);
    if (now.dependants) dependants_.Add(g, row);
    if (now.lines)
        for (std::string& key : LineKeysOf(detailsAt(row))) lineRows_[std::move(key)].push_back(row);
}

void DependsTable::rebuildLines() {
    lineRows_.clear();
    for (int row = 0; row < table().Rows(); ++row)
        for (std::string& key : LineKeysOf(detailsAt(row))) lineRows_[std::move(key)].push_back(row);
    linesAt_ = table().ChangeCount();
}

std::vector<int> DependsTable::searchAllRows(const std::string& upperNeedle) const {
    std::vector<int> rows;
    for (int row = 0; row < table().Rows(); ++row)
        if (ContainsUpper(detailsAt(row), upperNeedle)) rows.push_back(row);
    return rows;
}

std::vector<int> DependsTable::RowsNaming(std::string_view match) {
    const std::string needle = vb::UCase("," + std::string(match) + ",");
    const std::optional<std::string> key = LineKey(match);
    if (!key) return searchAllRows(needle);
    if (!linesCurrent()) rebuildLines();
    const auto found = lineRows_.find(*key);
    if (found == lineRows_.end()) return {};
    std::vector<int> rows;
    for (int row : found->second)
        if (row < table().Rows() && ContainsUpper(detailsAt(row), needle)) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    found->second = rows; // stale entries dropped
    return rows;
}

int DependsTable::RowOfDependant(std::string_view handle) {
    const std::vector<int> rows = RowsOfDependant(handle);
    return rows.empty() ? -1 : rows.front();
}

std::vector<std::string> DependsTable::AllHandles() const {
    std::vector<std::string> handles;
    for (int row = 0; row < table().Rows(); ++row)
        for (std::string_view h : {masterAt(row), dependantAt(row)})
            if (!h.empty()) handles.emplace_back(h);
    return handles;
}

} // namespace drawing
