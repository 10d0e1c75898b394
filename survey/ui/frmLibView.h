#pragma once
// The library editor on screen ("Feature Library"): the tree of sections and
// field codes on the left, the pane of the current row on the right (the
// globals with their three style tables, a field code, or a feature with its
// visualisation table and preview), and the buttons along the bottom. The
// logic is LibraryEditor's and VisualisationEditor's; the panes' values are
// frmLib's, copied to the controls by Refresh() and back on every change.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class LibraryEditor;
class VisualisationEditor;
namespace vn::ui {
class GridView;
}
namespace cadengine {
class CadView;
}

class frmLibView final : public QWidget {
public:
    // The symbol page the visualisation table's symbol and line-style cells open:
    // the kind ("+" symbols, otherwise line styles) and the current name in, the
    // choice out ("" none). The drawing windows provide it.
    using SymbolPageChooser =
        std::function<std::string(QWidget* parent, const std::string& kind, const std::string& current)>;

    frmLibView(LibraryEditor& editor, VisualisationEditor& vis, QWidget* parent = nullptr);

    // Optional: without a symbol page those cells keep their names.
    void SetSymbolPage(SymbolPageChooser chooser) { symbolPage_ = std::move(chooser); }

    // StartShow, then shows the window: the first time over its owner (the
    // main window), afterwards where the user left it.
    void Open();
    // The current row's pane onto the controls.
    void Refresh();
    // The tree's pop-up menu, built and not yet shown.
    QMenu* TreeMenu();
    // The visualisation grid's pop-up menu, built and not yet shown.
    QMenu* VisMenu();
    void SelectRow(int row);

    vn::ui::GridView& Tree() { return *tree_; }
    vn::ui::GridView& VisGrid() { return *vis_; }
    QPushButton& Preview() { return *btnPreview_; }
    QCheckBox& Advanced() { return *chkAdvanced_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* globalsPane();
    QWidget* fieldCodePane();
    QWidget* featurePane();
    void buttons();
    void PlaceParts();
    QLineEdit* edit(QWidget* pane, const char* label, std::string* value);
    QComboBox* choice(QWidget* pane, const char* label, const std::vector<std::string>& items, int* value,
                      int clearing);
    void pending();
    void wireChoosers();
    void wireTree();
    void wireVisGrid();

    LibraryEditor& editor_;
    VisualisationEditor& visEditor_;
    SymbolPageChooser symbolPage_;
    bool filling_ = false;
    bool placed_ = false; // shown once, over its owner
    vn::ui::GridView* tree_;
    QGroupBox* fra_;
    QWidget* globals_ = nullptr;
    QPushButton *btnLoad_, *btnSaveas_, *btnNew_, *btnExportReport_, *btnExportTsc_, *btnAccept_, *btnCancel_;
    QStackedWidget* panes_;
    QTabWidget* tabFeat_;
    vn::ui::GridView* vis_;
    std::vector<vn::ui::GridView*> styleTables_;
    cadengine::CadView* sample_;
    QPushButton* btnPreview_;
    QCheckBox *chkAdvanced_, *chkHideUnused_;
    // Controls and the pane values they show.
    std::vector<std::pair<QLineEdit*, std::string*>> edits_;
    std::vector<std::pair<QComboBox*, int*>> choices_;
    std::vector<std::pair<QCheckBox*, bool*>> boxes_;
};
