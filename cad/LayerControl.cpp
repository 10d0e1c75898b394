/*
 * Keeps a sorted, grouped list of rows for the document's layers and switches layers on and off
 * through it. LoadLayerList builds the rows from the layers, and ThawLayer is where the switching
 * commands end up, changing row and layer together. A layer without a row is therefore not
 * reached, so the list has to be loaded first and again after layers come or go. Erasing,
 * deleting, colouring and redrawing are left to callbacks, each skipped when it is not set.
 */
#include "LayerControl.h"

#include "core/VnError.h"

#include <algorithm>
#include <cctype>

namespace cad {

namespace {

bool ContainsNoCase(const std::string& text, const std::string& part) {
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        // The casts are needed because tolower is undefined for negative values, which characters
        // beyond ASCII have where char is signed.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// At equal length, containing the other text can only mean matching it from end to end.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ContainsNoCase(a, b);
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return ContainsNoCase(text, p); });
}

// Whether a row's name falls in a visibility set.
bool InSet(int set, const std::string& name) {
    // The sets overlap, as the parts may stand anywhere in the name: "Contour-Text" is in sets 1,
    // 2 and 3. An unknown number matches no row.
    switch (set) {
    case 1:
        return true;
    case 2:
        return ContainsNoCase(name, "-Text");
    case 3:
        return ContainsAny(name, {"DTM", "Contour"});
    case 4:
        return !ContainsAny(name, {"DTM", "Contour", "$LINK"});
    case 5:
        return ContainsNoCase(name, "$DTM-Breaklines");
    case 6:
        return ContainsNoCase(name, "-Hide");
    case 7:
        return ContainsAny(name, {"STATION", "$Computations"});
    default:
        return false;
    }
}

// A top-level row with the layer rows of its group.
struct Node {
    // Lives only while LoadLayerList runs. Holding children apart lets them be sorted within their
    // group and stay below its row.
    LayerRow row;
    std::vector<LayerRow> children;
};

// Compares by character code, so capitals come first: "Zone" sorts before "area".
bool ByName(const LayerRow& a, const LayerRow& b) {
    return a.name < b.name;
}

} // namespace

frmLayerControl::frmLayerControl(cadengine::Document& doc, LayerControlActions actions)
    : doc_(doc), actions_(std::move(actions)) {}

void frmLayerControl::Redraw() const {
    if (actions_.redraw) actions_.redraw();
}

// Matches the exact spelling and gives -1 when there is no such row. The index holds only until
// the rows are next rebuilt.
int frmLayerControl::FindRow(const std::string& name) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].name == name) return static_cast<int>(i);
    return -1;
}

void frmLayerControl::LoadLayerList() {
    vn::Guarded("LoadLayerList", 525, [&] {
        std::vector<Node> nodes;
        for (const auto& layer : doc_.Layers()) {
            const std::string& name = layer->name;
            if (name.empty()) continue;
            const LayerRow row{name, layer->on, 0, false};
            const size_t dash = name.find('-');
            // A name with no dash, or with its only dash or first dash in front, gets a row of its
            // own at the top level.
            if (dash == std::string::npos || dash < 1) {
                nodes.push_back({row, {}});
                continue;
            }
            // Only the first dash splits: "PIPE-Text-Old" goes into group "PIPE" under its full
            // name.
            const std::string group = name.substr(0, dash);
            auto it = std::find_if(nodes.begin(), nodes.end(),
                                   [&](const Node& n) { return EqualNoCase(n.row.name, group); });
            // A group row made here takes the spelling of the first layer that needed it and may
            // stand for no layer at all; ThawLayer then changes just the row.
            if (it == nodes.end()) it = nodes.insert(nodes.end(), Node{LayerRow{group, true, 0, true}, {}});
            it->row.collapsed = true;
            it->children.push_back({name, layer->on, 1, false});
        }
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const Node& a, const Node& b) { return ByName(a.row, b.row); });
        // The old rows are dropped only once the new nodes are complete, so an exception before
        // this point leaves the list as it was.
        rows_.clear();
        for (Node& n : nodes) {
            std::stable_sort(n.children.begin(), n.children.end(), ByName);
            rows_.push_back(n.row);
            rows_.insert(rows_.end(), n.children.begin(), n.children.end());
        }
    });
}

void frmLayerControl::ThawLayer(const std::string& name, bool visible) {
    vn::Guarded("ThawLayer", 543, [&] {
        for (LayerRow& row : rows_) {
            // Takes the row itself and the names that continue it after a dash: "$DTM" reaches
            // "$DTM-Breaklines" but not "$DTM2". Case counts here. Redrawing is left to the
            // caller.
            if (row.name != name && row.name.rfind(name + "-", 0) != 0) continue;
            row.visible = visible;
            if (cadengine::Layer* layer = doc_.Layers().Find(row.name)) layer->on = visible;
        }
    });
}

void frmLayerControl::QuickVis(int set, bool on) {
    vn::Guarded("QuickVis", 526, [&] {
        // Set 5 shows its layers alone, so the rest are switched off first; the other sets leave
        // rows outside them as they are.
        if (set == 5)
            for (const LayerRow& row : std::vector<LayerRow>(rows_)) ThawLayer(row.name, false);
        // A matching group row carries its children along through ThawLayer, including children
        // whose own names are not in the set.
        for (const LayerRow& row : std::vector<LayerRow>(rows_))
            if (InSet(set, row.name)) ThawLayer(row.name, on);
        Redraw();
    });
}

void frmLayerControl::DisplayAsModel(bool on) {
    vn::Guarded("DisplayAsModel", 527, [&] {
        if (on) {
            if (actions_.colorPoints) actions_.colorPoints(true);
            if (actions_.colorLines) actions_.colorLines(true);
        } else {
            RemoveLayer("$DTM-Breaklines");
            ThawLayer("$DTM", false);
            if (actions_.colorPoints) actions_.colorPoints(false);
        }
        // RemoveLayer does not touch the rows, so they are rebuilt here. What ThawLayer switched
        // is kept, because visibility is read back from the layers.
        LoadLayerList();
    });
}

void frmLayerControl::EraseLayer(const std::string& name) {
    vn::Guarded("EraseLayer", 548, [&] {
        if (doc_.Layers().Find(name) && actions_.eraseLayer) actions_.eraseLayer(name);
    });
}

// Erases the contents before deleting the layer that holds them. The row stays until the next
// LoadLayerList, which the callers see to.
void frmLayerControl::RemoveLayer(const std::string& name) {
    vn::Guarded("RemoveLayer", 549, [&] {
        if (!doc_.Layers().Find(name)) return;
        EraseLayer(name);
        if (actions_.deleteLayer) actions_.deleteLayer(name);
    });
}

void frmLayerControl::HideShowPoints() {
    vn::Guarded("HideShowPoints", 537, [&] {
        if (!actions_.featurePoints) return;
        for (const auto& [feature, handles] : actions_.featurePoints()) {
            const int row = FindRow(feature);
            // A feature without a row of exactly its name keeps its points as they are.
            if (row < 0) continue;
            for (const std::string& handle : handles) {
                cadengine::Entity* e = doc_.FindByHandle(handle);
                // A handle may no longer lead to an entity, or may lead to one of another kind;
                // both are passed over.
                if (e && e->Kind() == cadengine::EntityKind::Point)
                    doc_.Edit(*e, [&](cadengine::Entity& x) { x.visible = rows_[row].visible; });
            }
        }
    });
}

// Row numbers outside the list are ignored. A group row switches its children too, and selecting
// both does no harm, as they get the same value.
void frmLayerControl::AfterEdit(const std::vector<int>& selectedRows, bool value) {
    std::vector<std::string> names;
    for (int r : selectedRows)
        if (r >= 0 && r < static_cast<int>(rows_.size())) names.push_back(rows_[r].name);
    for (const std::string& name : names) ThawLayer(name, value);
    Redraw();
}

void frmLayerControl::Isolate(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::string name = rows_[row].name;
    // Everything goes off before the chosen row comes on; the other way round nothing would stay
    // visible. Isolating a group row shows its children as well.
    QuickVis(1, false);
    ThawLayer(name, true);
    Redraw();
}

bool frmLayerControl::NewLayer(const std::string& answer) {
    if (answer.empty()) return false;
    std::string upper = answer;
    // Typing "pipe-text" gives "PIPE-TEXT", which the reload places under group "PIPE". Only an
    // empty answer returns false.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    doc_.EnsureLayer(upper);
    LoadLayerList();
    return true;
}

// Works on exact names, so unlike ThawLayer a group row does not take its children along. The rows
// remain, so their numbers stay valid through the loop.
void frmLayerControl::EraseLayerData(const std::vector<int>& selectedRows) {
    for (int r : selectedRows)
        if (r >= 0 && r < static_cast<int>(rows_.size())) EraseLayer(rows_[r].name);
    Redraw();
}

void frmLayerControl::RemoveLayers(const std::vector<int>& selectedRows) {
    std::vector<std::string> names;
    for (int r : selectedRows)
        if (r >= 0 && r < static_cast<int>(rows_.size())) names.push_back(rows_[r].name);
    // The rows are not rebuilt until each name has been dealt with, so the selection cannot shift
    // on the way.
    for (const std::string& name : names) RemoveLayer(name);
    Redraw();
    LoadLayerList();
}

void frmLayerControl::ModelView() {
    EraseLayer("$DTM-Breaklines");
    // Switching everything off has to come before "$DTM" is switched on, or the model would be
    // hidden again.
    QuickVis(1, false);
    ThawLayer("$DTM", true);
    DisplayAsModel(true);
}

void frmLayerControl::SurveyShow(bool on) {
    // Runs first because it reloads the rows that QuickVis then walks. It puts the model away even
    // when on is false.
    DisplayAsModel(false);
    QuickVis(4, on);
}

} // namespace cad
