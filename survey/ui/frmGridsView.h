#pragma once
// The survey grid window on screen: a tab strip over the raw grid (with its
// "Grouped", "XYZ View" and "STN View" check boxes), the feature grid and the
// two depends grids, laid out in twips as the window's logic
// (survey/frmGridsWindow.h) says. A right click on a header row opens the
// column menu; a command "dcopy" copies through Copy(). The raw and feature
// grids' events go to their screen logic (RawGridScreen, FeatureGridScreen),
// whose hooks the program sets; the raw grid's right click on the kind column
// opens its pop-up menu (KindMenu). An edit made in the grids themselves (a raw
// cell typed, a kind changed, a raw row inserted or deleted, a feature grid
// choice) runs through the survey's port for edits outside a command
// (frmGrids::outsideEdit): an undo entry of its own, counted as a change.
#include "survey/FeatureGridScreen.h"
#include "survey/RawGridScreen.h"
#include "survey/frmGridsWindow.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QMenu;
class OrlithGridView;
class frmGrids;
class usrTab;

class frmGridsView final : public QWidget {
public:
    explicit frmGridsView(frmGrids& grids, QWidget* parent = nullptr);

    // The start: grid settings, tab captions, font sizes, tab 0.
    void Form_Start();
    void usrTab_Click(int tab);
    void Copy();
    int CurrentTab() const;

    usrTab& Tabs() { return *tabs_; }
    OrlithGridView& RawView() { return *raw_; }
    OrlithGridView& FeatureView() { return *features_; }
    OrlithGridView& DependsView() { return *depends_; }
    OrlithGridView& FeatDependsView() { return *featDepends_; }
    QCheckBox& Grouped() { return *grouped_; }
    QCheckBox& XyzView() { return *xyz_; }
    QCheckBox& StnView() { return *stn_; }
    RawGridScreen& RawScreen() { return rawScreen_; }
    FeatureGridScreen& FeatureScreen() { return featureScreen_; }
    // The raw grid's pop-up menu, built from the screen logic and not yet shown.
    QMenu* KindMenu();
    // The column menu of a grid view, built and not yet shown (tests look at it).
    QMenu* ColumnMenu(OrlithGridView& view);
    const GridsWindow::GridsLayout& Layout() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OrlithGridView* addGrid(OrlithGrid& grid);
    void place(QWidget& widget, const GridsWindow::Box& box);
    void layOut();
    void wireRawGrid();
    void wireFeatureGrid();
    void wireCheckBoxes();
    void syncCheckBoxes();

    frmGrids& grids_;
    usrTab* tabs_;
    QWidget* picTab_;
    OrlithGridView* raw_;
    OrlithGridView* features_;
    OrlithGridView* depends_;
    OrlithGridView* featDepends_;
    QCheckBox* grouped_;
    QCheckBox* xyz_;
    QCheckBox* stn_;
    GridsWindow::GridsLayout layout_;
    RawGridScreen rawScreen_;
    FeatureGridScreen featureScreen_;
};
