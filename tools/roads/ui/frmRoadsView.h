#pragma once
// The road editor's pane: the tab control SSTab1 over the four grids, with the
// buttons of each tab. Everything a button or a grid event does is frmRoads';
// the pane only shows it. Buttons of commands built elsewhere (the horizontal
// construction tools, templates and the road preview, the transfer to a field
// controller) are shown disabled until those commands come.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vn::grid {
class Grid;
}
namespace vn::ui {
class GridView;
}

namespace vn::roads {

class frmRoads;

class frmRoadsView : public QWidget {
    Q_OBJECT
public:
    explicit frmRoadsView(frmRoads& roads, QWidget* parent = nullptr);
    ~frmRoadsView() override;

    // Shows the editor's state again: grids, label, text boxes, the tab.
    void Refresh();
    // The grid view of a grid of the editor.
    vn::ui::GridView* ViewOf(const vn::grid::Grid& grid) const;
    QTabWidget* Tabs() const { return SSTab1_; }
    QPushButton* Button(const QString& caption) const;

    // Runs a command line as typed: the buttons that change the drawing or
    // the survey run their typed form "roads <action>" through it, so each
    // press has its undo entry and counts as a change of the project.
    // Optional: without it (the editor's own tests) they call the editor.
    std::function<void(const std::string& line)> runCommand;

private:
    QWidget* HorizontalTab();
    QWidget* VerticalTab();
    QWidget* TemplatesTab();
    QWidget* ExportTab();
    vn::ui::GridView* AddGrid(vn::grid::Grid& grid, bool templateGrid);
    // A button's action: "roads <words>" through runCommand, else `direct`.
    std::function<void()> Typed(std::string words, std::function<void()> direct);
    // The same for a button acting on the grid's selected row ("roads <words> <row>").
    std::function<void()> OnRow(const char* words, vn::grid::Grid& grid, std::function<void()> direct);
    QPushButton* AddButton(QWidget* owner, const QString& caption, std::function<void()> onClick);
    void RightClick(vn::grid::Grid& grid, bool templateGrid);

    frmRoads& roads_;
    QTabWidget* SSTab1_ = nullptr;
    std::vector<vn::ui::GridView*> grids_;
    QLabel* lblChn_ = nullptr;
    QCheckBox* chkAutoCalc_ = nullptr;
    QCheckBox* chkExtendBatter_ = nullptr;
    QComboBox* cnoTmpDefList_ = nullptr;
    std::string shownTemplate_; // the editor's template name when the box was last set from it
    QLineEdit* txtLimit_ = nullptr;
    QLineEdit* txtExportSectionInterval_ = nullptr;
    QLineEdit* txtTemplateFolder_ = nullptr;
};

} // namespace vn::roads
