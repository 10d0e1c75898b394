#include "DependsTable.h"

#include <algorithm>
#include <cctype>
#include <optional>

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

void DependsTable::AddDepends(const std::string& master, const std::string& dependant,
                              std::string_view details) {
    vn::Guarded("AddDepends", errors::AddDepends, [&] {
        if (master != "-") changing();
        vn::grid::Grid& g = table();
        const bool indexed = indexCurrent();
        if (!dependant.empty()) {
            if (g.Cols() < kColumns) g.SetCols(kColumns);
            if (writePosition_ >= g.Rows()) g.SetRows(writePosition_ + kGrowth);
            std::string stored;
            stored.reserve(details.size() + 2);
            stored.append(1, ',').append(details).append(1, ',');
            g.ReserveRowCells(writePosition_, kColumns); // one allocation for the row's three cells
            g.SetTextMatrix(writePosition_, 0, master);
            g.SetTextMatrix(writePosition_, 1, dependant);
            g.SetTextMatrix(writePosition_, 2, std::move(stored));
            if (indexed) indexRow(writePosition_);
            ++writePosition_;
        } else if (master.empty()) {
            g.SetRows(0);
            writePosition_ = 0;
            lineRows_.clear();
            dependantRows_.clear();
        } else if (master == ".") {
            g.SetRows(std::min(writePosition_, g.Rows()));
        } else if (master == "-") {
            writePosition_ = std::max(writePosition_ - 1, 0); // never before the first row
        } else if (master == "S") {
            RemoveBlankDependsRows();
            writePosition_ = g.Rows();
        }
        // Writes, growth and cuts leave the indexed rows where they were.
        if (indexed || master.empty()) indexedAt_ = g.ChangeCount();
    });
}

void DependsTable::RemoveBlankDependsRows() {
    vn::Guarded("RemoveBlankDependsRows", errors::RemoveBlankDependsRows, [&] {
        changing();
        vn::grid::Grid& g = table();
        int rows = g.Rows();
        while (rows > 0 && masterAt(rows - 1).empty()) --rows;
        if (rows != g.Rows()) g.SetRows(rows);
    });
}

void DependsTable::RemoveRow(int row) {
    changing();
    table().RemoveItem(row);
    AddDepends("-", "", "");
}

// Deletes the dependants of the handle recursively; returns the rows removed.
int DependsTable::removeDependantsOf(const std::string& handle) {
    int removed = 0;
    for (int row = 0; row < table().Rows();) {
        if (masterAt(row) != handle) {
            ++row;
            continue;
        }
        const std::string dependant(dependantAt(row));
        RemoveRow(row); // before the recursion, so that a cycle ends
        ++removed;
        cad_.DeletebyHandle(dependant);
        const int below = removeDependantsOf(dependant);
        removed += below;
        row = std::max(row - below, 0); // rows above may have gone: look again from there
    }
    return removed;
}

void DependsTable::RemoveAllDepentantCAD(const std::string& handle) {
    vn::Guarded("RemoveAllDepentantCAD", errors::RemoveAllDepentantCAD, [&] {
        if (handle.empty()) return;
        cad_.DeletebyHandle(handle);
        removeDependantsOf(handle);
    });
}

void DependsTable::RemoveSpecifiDependancies(const std::string& master, const std::string& match) {
    vn::Guarded("RemoveSpecifiDependancies", errors::RemoveSpecifiDependancies, [&] {
        for (int row = 0; row < table().Rows();) {
            if (masterAt(row) != master || Qivutils::InStrNoCase(detailsAt(row), match) == 0) {
                ++row;
                continue;
            }
            cad_.REMOVEhandle(std::string(dependantAt(row)));
            RemoveRow(row);
        }
    });
}

void DependsTable::DependancyLineShuffle(const std::string& feature, int n, int change) {
    (void)change; // the only caller passes -1
    vn::Guarded("DependancyLineShuffle", errors::DependancyLineShuffle, [&] {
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
            changing();
            table().SetTextMatrix(row, 2, JoinCommas(fields));
        }
    });
}

void DependsTable::LoadDependHelp() {
    vn::Guarded("LoadDependHelp", errors::LoadDependHelp, [&] {
        vn::grid::Grid& g = table();
        g.SetCols(5);
        for (int row = 0; row < g.Rows(); ++row) {
            g.SetTextMatrix(row, 3, cad_.EntityInfo(1, std::string(masterAt(row))));
            g.SetTextMatrix(row, 4, cad_.EntityInfo(1, std::string(dependantAt(row))));
        }
        g.Columns().AutoSize(0, g.Cols() - 1);
    });
}

void DependsTable::AddFeatureDepends(int pointRow) {
    vn::Guarded("AddFeatureDepends", errors::AddFeatureDepends, [&] {
        std::string request = "SOURCE:";
        const std::string source = AttributeLine::ExtractAttribute(
            request, grids_.gridFeat.TextMatrix(pointRow, FieldOrder.FeatAttribute));
        const std::string id = grids_.mkStringId(pointRow, false);
        grids_.gridFeatDepends.History().KeepGroupWhole();
        vn::grid::Grid& g = grids_.gridFeatDepends.VSFlexgrid();
        if (g.Cols() < 2) g.SetCols(2);
        for (int row = 0; row < g.Rows(); ++row)
            if (g.TextView(row, 0) == source && g.TextView(row, 1) == id) return;
        const int row = g.Rows();
        g.SetRows(row + 1);
        g.SetTextMatrix(row, 0, source);
        g.SetTextMatrix(row, 1, id);
    });
}

void DependsTable::ClearMarks() {
    for (int row = 0; row < table().Rows(); ++row)
        if (table().Selection().IsSelected(row)) table().Selection().SetIsSelected(row, false);
}

void DependsTable::RemoveMarkedRows() {
    for (int row = 0; row < table().Rows();) {
        if (table().Selection().IsSelected(row))
            RemoveRow(row);
        else
            ++row;
    }
}

std::string DependsTable::FirstDependant(std::string_view master) const {
    for (int row = 0; row < table().Rows(); ++row)
        if (masterAt(row) == master) return std::string(dependantAt(row));
    return {};
}

std::vector<std::string> DependsTable::DependantsOf(std::string_view master) const {
    std::vector<std::string> found;
    for (int row = 0; row < table().Rows(); ++row)
        if (masterAt(row) == master) found.emplace_back(dependantAt(row));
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

void DependsTable::indexRow(int row) {
    for (std::string& key : LineKeysOf(detailsAt(row))) lineRows_[std::move(key)].push_back(row);
    if (!dependantAt(row).empty()) dependantRows_[std::string(dependantAt(row))].push_back(row);
}

void DependsTable::rebuildIndex() {
    lineRows_.clear();
    dependantRows_.clear();
    for (int row = 0; row < table().Rows(); ++row) indexRow(row);
    indexedAt_ = table().ChangeCount();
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
    if (!indexCurrent()) rebuildIndex();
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
    if (!indexCurrent()) rebuildIndex();
    const auto found = dependantRows_.find(std::string(handle));
    if (found == dependantRows_.end()) return -1;
    int first = -1;
    for (int row : found->second)
        if (row < table().Rows() && dependantAt(row) == handle && (first < 0 || row < first)) first = row;
    return first;
}

std::vector<std::string> DependsTable::AllHandles() const {
    std::vector<std::string> handles;
    for (int row = 0; row < table().Rows(); ++row)
        for (std::string_view h : {masterAt(row), dependantAt(row)})
            if (!h.empty()) handles.emplace_back(h);
    return handles;
}

} // namespace drawing
