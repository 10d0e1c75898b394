#pragma once
// The sections window on screen, "Section Settings": the tab "Settings" with
// the boxes of the section drawing, the source table, the rows table and
// (with two sources or more) the areas table; the tab "Chainages" with the
// chainage list, "Add Chainage" and the chainage boxes; "Close" below them.
// Each box writes its text into frmSections' controls when it loses the focus
// and runs that box's handler; a row picked in the chainage list shows its
// section.
#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vn::sections {

class frmSections;

class frmSectionsWindow : public QDialog {
public:
    frmSectionsWindow(frmSections& sections, QWidget* owner);
    // Shows the state of the sections: boxes, tables and the current chainage row.
    void Refresh();
    QLineEdit* Box(const QString& name) const;

    QTabWidget* tabs;
    QTableWidget* grdXSSource;
    QTableWidget* grdRows;
    QTableWidget* grdAreas;
    QTableWidget* grdXSChainage;
    QPushButton* btnAddXSCh;
    QPushButton* btnClose;

private:
    QWidget* SettingsTab();
    QWidget* DrawingBoxes();
    void AddCutChoice(QWidget* form);
    void ConnectTables();
    QWidget* ChainagesTab();
    QLineEdit* AddBox(QWidget* page, const char* name, const char* caption, std::string& control,
                      std::function<void()> lostFocus);
    QCheckBox* AddTick(QWidget* page, const char* name, const char* caption, bool& control,
                       std::function<void()> click);
    void SourceCellEdited(int row, int col);
    void RowsCellEdited(int row, int col);
    void AreasCellEdited(int row, int col);
    void RowsMenu(const QPoint& at);
    // Offers the choices of a cell's drop-down list; the chosen one goes into the cell.
    void OfferChoices(QTableWidget& table, int row, int col, const std::string& list);
    void PickChainageRow(int row);
    void ChooseNumber(int row, int col, const char* title, int highest);
    frmSections& sections_;
    std::vector<std::pair<QLineEdit*, std::string*>> boxes_;
    std::vector<std::pair<QCheckBox*, bool*>> ticks_;
    bool refreshing_ = false;
};

} // namespace vn::sections
