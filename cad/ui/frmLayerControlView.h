#pragma once
// The layer window ("Visability Control"): the grouped layer tree with a
// visibility tick per layer or group, its pop-up menu (new, all on, all off,
// isolate, erase layer data, remove layer) and the visibility shortcuts.
// Its logic is frmLayerControl.
#include "cad/LayerControl.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QVBoxLayout;

namespace cad {

class frmLayerControlView final : public QDialog {
public:
    frmLayerControlView(frmLayerControl& logic, QWidget* parent = nullptr);

    // Shows the logic's rows again (after a reload or a visibility set).
    void ShowRows();
    QTreeWidget* gridLayers() const { return grid_; }
    QTreeWidgetItem* ItemOfRow(int row) const;
    // Runs when "OK" is pressed, before the window closes (HideShowPoints).
    std::function<void()> onOK;
    // Asks for a new layer's name ("New Layer Name").
    std::function<std::string()> askNewLayer;

private:
    void BuildShortcuts(QVBoxLayout& layout);
    void ShowLayerDialog();
    void ItemChanged(QTreeWidgetItem* item, int column);
    void ContextMenu(const QPoint& at);
    std::vector<int> SelectedRows(int current) const;
    int RowOf(const QTreeWidgetItem* item) const;
    template <class Action> void Run(const char* handler, Action&& action);
    frmLayerControl& logic_;
    QTreeWidget* grid_;
    bool filling_ = false;
};

} // namespace cad
