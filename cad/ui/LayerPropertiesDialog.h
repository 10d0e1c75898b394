#pragma once
// The layer dialog ("Layers", the layer window's "Advanced" "Show"): a row per
// layer with its colour (a palette index, its swatch beside the name), line
// type and line weight. OK writes the rows back to the drawing and redraws it;
// Cancel leaves the drawing as it was. Its logic is LayerProperties.h.
#include "cad/LayerProperties.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace cad {

class LayerPropertiesDialog final : public QDialog {
public:
    LayerPropertiesDialog(cadengine::Document& drawing, std::function<void()> redraw,
                          QWidget* parent = nullptr);

    QTableWidget* Table() const { return table_; }
    // The row of a layer, -1 for none.
    int RowOf(const std::string& layer) const;
    // The rows as edited so far.
    std::vector<LayerProperties> Edits() const;
    // OK: the edits applied, the drawing redrawn, the dialog closed.
    void Accept();

private:
    void AddRow(int row, const LayerProperties& layer);
    void ShowSwatch(int row, int colour);
    cadengine::Document& drawing_;
    std::function<void()> redraw_;
    std::vector<LayerProperties> layers_;
    QTableWidget* table_;
};

} // namespace cad
