#pragma once
// The layer window's logic (frmLayerControl, "Visability Control"): the
// drawing's layers as a tree grouped by the text before the first "-" of their
// names, a visibility tick per layer or group, the pop-up menu's new,
// isolate, erase and remove, and the one-click visibility sets. Ticking a
// name ticks every row that is the name or begins with the name and "-", and
// switches the layers of those rows on or off, so a group switches all its
// layers. The list is a snapshot: reloaded after new, remove and the model
// display, not after changes made elsewhere.
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

struct LayerRow {
    std::string name;
    bool visible = true;
    int level = 0;          // 0 a layer without a group or a group heading; 1 a layer in a group
    bool collapsed = false; // a group heading starts collapsed
};

// What the window asks of the rest of the program.
struct LayerControlActions {
    std::function<void()> redraw;
    std::function<void(const std::string& layer)> eraseLayer;  // empties the layer
    std::function<void(const std::string& layer)> deleteLayer; // removes the emptied layer
    std::function<void(bool)> colorPoints, colorLines;         // the model display of the survey
    // The survey features' point entities, by feature name (HideShowPoints).
    std::function<std::vector<std::pair<std::string, std::vector<std::string>>>()> featurePoints;
};

class frmLayerControl {
public:
    frmLayerControl(cadengine::Document& doc, LayerControlActions actions);

    void LoadLayerList();
    const std::vector<LayerRow>& Rows() const { return rows_; }
    int FindRow(const std::string& name) const; // exact name; -1 for none

    void ThawLayer(const std::string& name, bool visible);
    void QuickVis(int set, bool on);
    void DisplayAsModel(bool on);
    void RemoveLayer(const std::string& name);
    void EraseLayer(const std::string& name);
    void HideShowPoints();

    // The window's menu and buttons, on the given data rows.
    void AfterEdit(const std::vector<int>& selectedRows, bool value);
    void Isolate(int row);
    bool NewLayer(const std::string& answer); // false for an empty answer
    void EraseLayerData(const std::vector<int>& selectedRows);
    void RemoveLayers(const std::vector<int>& selectedRows);
    void ModelView();
    void SurveyShow(bool on); // "Survey" "Show" and "Hide"

    // The drawing whose layers the window shows, and its redraw after an edit.
    cadengine::Document& Drawing() { return doc_; }
    void Redraw() const;

private:
    cadengine::Document& doc_;
    LayerControlActions actions_;
    std::vector<LayerRow> rows_;
};

} // namespace cad
