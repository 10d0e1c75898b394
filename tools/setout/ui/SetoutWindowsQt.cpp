/*
 * Provides the Qt dialogs for the setout order and the as-built comparison, and shows them and the
 * Rovask pane for the setout commands. Each dialog works on a window object that holds the data:
 * events call its methods, and Refresh copies its state back into the widgets. The data grids
 * count their header rows and the table widgets do not, so row numbers are shifted whenever they
 * pass between the two. QtSetoutWindows creates each view on first use and shows the same one
 * again later, and the registration function at the end hands it to the commands.
 */
#include "SetoutWindowsQt.h"

#include "RovaskPane.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/ui/InputBox.h"
#include "exchange/ui/GridPrinting.h"
#include "tools/setout/frmAsBuilt.h"
#include "tools/setout/frmRovask.h"
#include "tools/setout/frmSetoutOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::setout {

namespace {

// Fills a table widget from a grid: fixed rows become the header.
void ShowGrid(QTableWidget& table, const vn::grid::Grid& grid, int headerRow, const bool* hidden = nullptr) {
    // Table row 0 shows the first grid row after the fixed ones, so a caller must add the fixed
    // rows to get from a table row back to its grid row.
    const int fixed = grid.FixedRows();
    if (grid.Rows() <= headerRow) { // an empty copy (no source loaded)
        table.setRowCount(0);
        table.setColumnCount(0);
        return;
    }
    table.setColumnCount(grid.Cols());
    table.setRowCount(std::max(0, grid.Rows() - fixed));
    QStringList headers;
    for (int c = 0; c < grid.Cols(); ++c) {
        QString title = QString::fromStdString(grid.TextMatrix(headerRow, c));
        // A header row below the first gives a two-line title: with headerRow 1, "Design" in row 0
        // and "East" in row 1 become "Design" above "East".
        if (headerRow > 0) title = QString::fromStdString(grid.TextMatrix(0, c)) + "\n" + title;
        headers << title;
        // The array, when given, is read once for each column and so needs at least grid.Cols()
        // entries. Without it each column is set visible, which also undoes an earlier hiding.
        table.setColumnHidden(c, hidden && hidden[c]);
    }
    table.setHorizontalHeaderLabels(headers);
    for (int r = fixed; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(grid.TextMatrix(r, c)));
            const auto* props = grid.CellPropsAt(r, c);
            // A cell that is bold in the grid is shown both bold and red. The setting is looked up
            // only where CellPropsAt returns something.
            if (props && grid.Cell(vn::grid::CellSetting::FontBold, r, c).AsBoolean()) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setForeground(Qt::red);
            }
            table.setItem(r - fixed, c, item);
        }
    table.resizeColumnsToContents();
}

// A plan of the list's points with the route drawn through them in list order.
class RoutePlan : public QWidget {
public:
    // Keeps no points of its own, only the window object, so each repaint draws the list as it
    // stands at that moment.
    explicit RoutePlan(frmSetoutOrder& window, QWidget* parent) : QWidget(parent), window_(window) {
        setMinimumSize(260, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        std::vector<PlanPoint> points;
        // Row 0 of the list is its header, so the points start at row 1.
        for (int r = 1; r < window_.list.grid.Rows(); ++r) points.push_back(window_.list.Position(r));
        if (points.empty()) return;
        double e0 = points[0].e, e1 = e0, n0 = points[0].n, n1 = n0;
        for (const PlanPoint& q : points)
            e0 = std::min(e0, q.e), e1 = std::max(e1, q.e), n0 = std::min(n0, q.n), n1 = std::max(n1, q.n);
        // One scale serves both directions, so the plan is not distorted. In a 260 by 200 widget,
        // points spanning 120 east and 60 north allow 240 / 120 = 2 and 180 / 60 = 3 pixels a
        // unit, and the smaller, 2, fits both. The 1e-6 prevents a division by zero for a single
        // point or points in one line.
        const double scale =
            std::min((width() - 20) / std::max(e1 - e0, 1e-6), (height() - 20) / std::max(n1 - n0, 1e-6));
        auto at = [&](const PlanPoint& q) {
            // Screen y grows downwards, so the northing is taken off the bottom edge. At height
            // 200 and scale 2, a point 60 north of the lowest one lands at 200 - 10 - 120 = 70.
            // The 10 is half of the 20 pixels held back in the scale.
            return QPointF(10 + (q.e - e0) * scale, height() - 10 - (q.n - n0) * scale);
        };
        p.setRenderHint(QPainter::Antialiasing);
        const std::vector<PlanPoint> route = window_.DrawRoute(true);
        p.setPen(QPen(Qt::blue, 1.5));
        // The route is drawn before the dots, so the dots lie on top of it. Starting at 1 draws
        // nothing for a route of fewer than two points.
        for (size_t i = 1; i < route.size(); ++i) p.drawLine(at(route[i - 1]), at(route[i]));
        p.setPen(Qt::black);
        p.setBrush(Qt::red);
        for (const PlanPoint& q : points) p.drawEllipse(at(q), 3, 3);
    }

private:
    frmSetoutOrder& window_;
};

// Modeless dialog for the order list. A selection made in the table is not passed to the grid at
// once; deleteRows copies it over when it is needed.
class SetoutOrderView : public QDialog {
public:
    SetoutOrderView(frmSetoutOrder& window, QWidget* owner) : QDialog(owner), w_(window) {
        setWindowTitle("Setout Order");
        setModal(false);
        auto* layout = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        table_ = new QTableWidget(this);
        table_->setObjectName("grid");
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setContextMenuPolicy(Qt::CustomContextMenu);
        top->addWidget(table_, 3);
        plan_ = new RoutePlan(window, this);
        top->addWidget(plan_, 2);
        layout->addLayout(top);
        auto* options = new QGroupBox(this);
        options->setObjectName("fraOpts");
        auto* optionRow = new QHBoxLayout(options);
        group_ = new QCheckBox("Maintain Code Grouping", options);
        group_->setObjectName("Check1");
        chainage_ = new QCheckBox("Suffix ID with chainage", options);
        chainage_->setObjectName("chkAddChn");
        show_ = new QCheckBox("Show Setout Path", options);
        show_->setObjectName("chkShow");
        auto* closest = new QPushButton("Closest &Next Point", options);
        closest->setObjectName("btnClosest");
        walk_ = new QLabel(options);
        walk_->setObjectName("lblWalk");
        for (QWidget* c :
             {static_cast<QWidget*>(group_), static_cast<QWidget*>(chainage_), static_cast<QWidget*>(show_),
              static_cast<QWidget*>(closest), static_cast<QWidget*>(walk_)})
            optionRow->addWidget(c);
        optionRow->addWidget(new QLabel(" Distance To Walk", options));
        layout->addWidget(options);
        auto* buttons = new QHBoxLayout;
        auto* link = new QPushButton("Trimble Link Engine", this);
        link->setObjectName("btnLinkEngine");
        auto* lm80 = new QPushButton("LM 80", this);
        lm80->setObjectName("btnLM80");
        auto* done = new QPushButton("&Continue", this);
        done->setObjectName("btnDone");
        done->setDefault(true);
        auto* cancel = new QPushButton("Cance&l", this);
        cancel->setObjectName("btnCancel");
        buttons->addWidget(link);
        buttons->addWidget(lm80);
        buttons->addStretch();
        buttons->addWidget(done);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);

        connect(group_, &QCheckBox::toggled, this, [this](bool on) { w_.Check1_Click(on), Refresh(); });
        connect(show_, &QCheckBox::toggled, this, [this](bool on) { w_.chkShow_Click(on), Refresh(); });
        connect(closest, &QPushButton::clicked, this, [this] { w_.btnClosest_Click(), Refresh(); });
        connect(done, &QPushButton::clicked, this, [this] { w_.btnDone_Click(); });
        // winId gives the dialog's native window handle, passed on as a 64-bit number.
        connect(link, &QPushButton::clicked, this,
                [this] { w_.SendToLinkEngine(static_cast<std::int64_t>(winId())); });
        connect(lm80, &QPushButton::clicked, this,
                [this] { w_.SendToLM80(static_cast<std::int64_t>(winId())); });
        // Hiding a dialog raises no close event, so Unload is called here as well as in
        // closeEvent.
        connect(cancel, &QPushButton::clicked, this, [this] { w_.Unload(), hide(); });
        // The table has the same columns as the grid, so the column number needs no shift, unlike
        // a row number.
        connect(table_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
                [this](int col) { w_.HeaderDoubleClick(col), Refresh(); });
        // For a table the position comes in viewport coordinates, which is what rowAt expects and
        // why the menu is placed through the viewport. Below the last row rowAt gives -1 and no
        // menu opens.
        connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (table_->rowAt(at.y()) < 0) return;
            QMenu menu(this);
            menu.addAction("&Delete Row(s)", this, [this] { deleteRows(); });
            menu.addAction("Save as &CSV", this, [this] { w_.mnuSaveXYZ_Click(); });
            menu.addAction("Save as Setout &Report", this, [this] {
                // The report needs the application's grids; when there are none, the menu entry
                // does nothing.
                if (App().pGrids) w_.mnuSaveReport_Click(*App().pGrids);
            });
            menu.exec(table_->viewport()->mapToGlobal(at));
        });
        // Lets the window object ask the user for a device. Each entry carries its index in
        // devices, so two devices with the same name are still told apart, and -1 means that the
        // menu was closed without a choice. The function uses this dialog and may be called only
        // while the dialog exists.
        w_.host.chooseDevice = [this](const std::vector<PairedDevice>& devices) {
            QMenu menu(this);
            menu.setTitle("LM80");
            for (size_t i = 0; i < devices.size(); ++i)
                menu.addAction(QString::fromStdString(devices[i].name))->setData(static_cast<int>(i));
            QAction* chosen = menu.exec(QCursor::pos());
            return chosen ? chosen->data().toInt() : -1;
        };
        resize(820, 460);
        Refresh();
    }

    void Refresh() {
        ShowGrid(*table_, w_.list.grid, 0);
        // The list has one header row, so grid row r is table row r - 1.
        for (int r = 1; r < w_.list.grid.Rows(); ++r)
            if (w_.list.grid.Selection().IsSelected(r)) table_->selectRow(r - 1);
        // setChecked raises toggled when the state changes, which would call the window object's
        // click method and start Refresh again. The blockers stop that until the end of this
        // method.
        const QSignalBlocker a(group_), b(show_);
        group_->setChecked(w_.Check1);
        show_->setChecked(w_.chkShow);
        chainage_->setEnabled(w_.chkAddChnEnabled);
        walk_->setText(QString::fromStdString(w_.lblWalk));
        // This only asks for a repaint; RoutePlan reads the list and the route itself when the
        // repaint comes.
        plan_->update();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        w_.Unload();
        QDialog::closeEvent(e);
    }

private:
    // The grid's selection is made to match the table's before mnuDelete_Click runs. Old marks are
    // cleared first, so that a row marked earlier is not carried along. Table rows 0 and 2, for
    // example, mark grid rows 1 and 3.
    void deleteRows() {
        auto& grid = w_.list.grid;
        for (int r = 1; r < grid.Rows(); ++r) grid.Selection().SetIsSelected(r, false);
        const auto rows = table_->selectionModel()->selectedRows();
        for (const QModelIndex& index : rows) grid.Selection().SetIsSelected(index.row() + 1, true);
        // With no current cell currentRow is -1, and the grid keeps the row it had.
        if (table_->currentRow() >= 0) grid.Selection().SetRow(table_->currentRow() + 1);
        w_.mnuDelete_Click();
        Refresh();
    }

    frmSetoutOrder& w_;
    QTableWidget* table_;
    RoutePlan* plan_;
    QCheckBox *group_, *chainage_, *show_;
    QLabel* walk_;
};

// Modeless dialog for the comparison. The options pass both ways: readOptions takes them from the
// widgets into w_.options, and Refresh overwrites the widgets from there. Entries that should last
// must therefore be read before the next Refresh.
class AsBuiltView : public QDialog {
public:
    AsBuiltView(frmAsBuilt& window, QWidget* owner, CadViewsPort* views)
        : QDialog(owner), w_(window), views_(views) {
        setWindowTitle("As Built Comparison");
        setModal(false);
        auto* layout = new QVBoxLayout(this);
        auto* sources = new QHBoxLayout;
        sources->addWidget(new QLabel("As built Survey", this));
        asBuilt_ = new QLineEdit(this);
        asBuilt_->setObjectName("txtAsBuilt");
        sources->addWidget(asBuilt_);
        asBuiltSummary_ = new QLabel(this);
        sources->addWidget(asBuiltSummary_);
        sources->addWidget(new QLabel("Design", this));
        design_ = new QComboBox(this);
        design_->setObjectName("cboDesign");
        design_->setEditable(true);
        design_->setMinimumWidth(220);
        sources->addWidget(design_);
        auto* searchDesign = new QPushButton("..", this);
        searchDesign->setObjectName("btnSearchDesign");
        searchDesign->setMaximumWidth(30);
        searchDesign->setToolTip("Linked projects");
        sources->addWidget(searchDesign);
        designSummary_ = new QLabel(this);
        sources->addWidget(designSummary_);
        layout->addLayout(sources);
        // The source grids must exist before the first Refresh, which asks whether they are
        // visible.
        layout->addWidget(SourceGrids());

        opts_ = new QGroupBox("As-Built Comparison Options", this);
        opts_->setObjectName("fraOpts");
        auto* o = new QVBoxLayout(opts_);
        // The three radio buttons share the parent opts_, which makes Qt treat them as one
        // exclusive group.
        byId_ = new QRadioButton("Match Design to Survey by ID", opts_);
        offset_ = new QLineEdit(opts_);
        byClosest_ = new QRadioButton("Match Design to Survey by closest point", opts_);
        closest_ = new QLineEdit(opts_);
        byCad_ = new QRadioButton("Match Design to CAD ", opts_);
        unmated_ = new QCheckBox("Show 'Un-Matched' Survey Points in report", opts_);
        redTol_ = new QLineEdit(opts_);
        tol3d_ = new QCheckBox("3D distance Tolerance check", opts_);
        oot_ = new QCheckBox("Show Only 'Out of Tolerance' Points", opts_);
        vectors_ = new QCheckBox("Show Error Vectors", opts_);
        // Adds one line of an optional leading widget, a label and a field; a null first argument
        // leaves just the label and the field.
        auto row = [&](QWidget* a, const char* label, QWidget* b) {
            auto* h = new QHBoxLayout;
            if (a) h->addWidget(a);
            h->addWidget(new QLabel(label, opts_));
            h->addWidget(b);
            o->addLayout(h);
        };
        o->addWidget(byId_);
        row(nullptr, "Design ID to Survey ID Offset", offset_);
        o->addWidget(byClosest_);
        row(nullptr, "Maximum distance considered a match", closest_);
        o->addWidget(byCad_);
        o->addWidget(unmated_);
        row(nullptr, "Setout Tolerance (Above which survey points will be flagged in red)", redTol_);
        o->addWidget(tol3d_);
        o->addWidget(oot_);
        o->addWidget(vectors_);
        auto* optsDone = new QPushButton("&Done", opts_);
        o->addWidget(optsDone);
        opts_->hide();
        layout->addWidget(opts_);

        auto* buttons = new QHBoxLayout;
        auto* compare = new QPushButton("&Compare", this);
        compare->setObjectName("btnCompare");
        auto* optsButton = new QPushButton("&Options", this);
        optsButton->setObjectName("btnOpts");
        auto* cancel = new QPushButton("&Cancel", this);
        cancel->setObjectName("btnCancel");
        buttons->addWidget(compare);
        buttons->addWidget(optsButton);
        buttons->addStretch();
        buttons->addWidget(cancel);
        layout->addLayout(buttons);

        table_ = new QTableWidget(this);
        table_->setObjectName("gridCompare");
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setContextMenuPolicy(Qt::CustomContextMenu);
        table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        table_->hide();
        layout->addWidget(table_, 1);

        // Refresh is handed over as a callback, so btnSearchDesign_Click decides when the view is
        // filled again.
        connect(searchDesign, &QPushButton::clicked, this,
                [this] { w_.btnSearchDesign_Click([this] { Refresh(); }); });
        connect(compare, &QPushButton::clicked, this, [this] { compareNow(); });
        // The options take the place of the result table, which compareNow brings back.
        connect(optsButton, &QPushButton::clicked, this, [this] { opts_->show(), table_->hide(); });
        connect(optsDone, &QPushButton::clicked, this, [this] { readOptions(), opts_->hide(); });
        // Cancel goes through closeEvent, so the options on show are still read into w_.options
        // before the window object is unloaded.
        connect(cancel, &QPushButton::clicked, this, [this] { close(); });
        // The path is taken over on Return only. Text that is typed and then left is replaced by
        // w_.txtAsBuilt at the next Refresh.
        connect(asBuilt_, &QLineEdit::returnPressed, this, [this] {
            w_.txtAsBuilt = asBuilt_->text().toStdString();
            w_.LoadGrid(w_.gridAsBuilt, w_.txtAsBuilt, w_.lblAsBuiltSummary);
            Refresh();
        });
        connect(design_, &QComboBox::activated, this, [this] {
            // A design that cannot be read is refused with a message; the one loaded stays.
            GuardedEvent("cboDesign_Click", [&] { w_.SetDesign(design_->currentText().toStdString()); });
            // Puts the box back to w_.txtDesign and shows the summary that goes with it, whatever
            // was picked.
            Refresh();
        });
        // Table row 0 is the first row after the comparison's headers, hence the shift. The view
        // moves only if CentreOf gives a position for that cell and a view port was passed in.
        connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) {
            if (auto centre = w_.CentreOf(row + kCompareHeaderRows, col); centre && views_)
                views_->ZoomCentre((*centre)[0], (*centre)[1], 0);
        });
        connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) {
                    QMenu menu(this);
                    // Hidden columns are listed too, unticked, since this menu is the way to bring
                    // them back. Titles come from the second header row, and each entry carries
                    // its column number.
                    for (int c = 0; c < kCompareColumns; ++c) {
                        QString title = QString::fromStdString(w_.gridCompare.TextMatrix(1, c));
                        QAction* a = menu.addAction(title.isEmpty() ? "Root" : title);
                        a->setCheckable(true);
                        a->setChecked(!w_.hiddenColumns[c]);
                        a->setData(c);
                    }
                    if (QAction* chosen = menu.exec(table_->horizontalHeader()->mapToGlobal(at))) {
                        // ToggleColumn only changes the window object; the table follows when
                        // Refresh passes hiddenColumns to ShowGrid.
                        w_.ToggleColumn(chosen->data().toInt());
                        Refresh();
                    }
                });
        // The error box is added for the row under the mouse, while Copy takes the selected rows,
        // so the two can concern different rows.
        connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            const int row = table_->rowAt(at.y());
            if (row < 0) return;
            QMenu menu(this);
            menu.addAction("&Add All To Drawing", this, [this] { w_.mnuAdd_Click(); });
            menu.addAction("&Add Error Box", this,
                           [this, row] { w_.mnuAddErr_Click(row + kCompareHeaderRows); });
            menu.addAction("&Copy", this, [this] { copyRows(); });
            menu.addAction("&Saveas", this, [this] { w_.mnuSaveas_Click(); });
            menu.addAction("&Print", this, [this] { w_.mnuPrint_Click(); });
            menu.exec(table_->viewport()->mapToGlobal(at));
        });
        // The print job is built when printing is asked for, so it takes the comparison and its
        // hidden columns as they are then.
        w_.printTable = [this](const std::string& documentName) {
            exchange::PrintGridTableWithDialog(AsBuiltPrintJob(w_, documentName), this);
        };
        w_.toClipboard = [](const std::string& text) {
            QApplication::clipboard()->setText(QString::fromStdString(text));
        };
        resize(900, 520);
        Refresh();
    }

    void Refresh() {
        asBuilt_->setText(QString::fromStdString(w_.txtAsBuilt));
        design_->clear();
        for (const std::string& path : w_.cboDesign) design_->addItem(QString::fromStdString(path));
        // The text is set after the list is filled, because adding to an emptied box selects its
        // first entry. None of these calls raises activated, so the design is not loaded again.
        design_->setCurrentText(QString::fromStdString(w_.txtDesign));
        asBuiltSummary_->setText(QString::fromStdString(w_.lblAsBuiltSummary));
        designSummary_->setText(QString::fromStdString(w_.lblDesignSummary));
        const CompareOptions& o = w_.options;
        // Qt ignores unchecking the checked button of an exclusive group. Going from ById to
        // ByCAD, the first line therefore has no effect, and the third checks byCad_ and so clears
        // byId_.
        byId_->setChecked(o.match == CompareOptions::Match::ById);
        byClosest_->setChecked(o.match == CompareOptions::Match::ByClosest);
        byCad_->setChecked(o.match == CompareOptions::Match::ByCAD);
        offset_->setText(QString::number(o.offset));
        closest_->setText(QString::number(o.closest));
        redTol_->setText(QString::number(o.redTol));
        unmated_->setChecked(o.showUnMated);
        tol3d_->setChecked(o.tol3D);
        oot_->setChecked(o.ootOnly);
        vectors_->setChecked(o.errVectors);
        ShowGrid(*table_, w_.gridCompare, 1, w_.hiddenColumns);
        // Rows beyond the headers mean that there is a comparison to show. Without any, the table
        // stays as it was, shown or hidden.
        if (w_.gridCompare.Rows() > kCompareHeaderRows) table_->show();
        // The source copies are filled only while they can be seen; when they are opened,
        // mouseDoubleClickEvent fills them.
        if (sources_->isVisible()) showSources();
    }

protected:
    // A double-click on the window's background shows or hides the two source grids.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        sources_->setVisible(!sources_->isVisible());
        if (sources_->isVisible()) showSources();
        QDialog::mouseDoubleClickEvent(e);
    }

    // The options are read first, so that Form_Unload finds the values now in the widgets.
    void closeEvent(QCloseEvent* e) override {
        readOptions();
        w_.Form_Unload();
        QDialog::closeEvent(e);
    }

private:
    // The copies of the as-built survey and of the design, hidden until asked for.
    QWidget* SourceGrids() {
        sources_ = new QWidget(this);
        sources_->setObjectName("sourceGrids");
        auto* row = new QHBoxLayout(sources_);
        row->setContentsMargins(0, 0, 0, 0);
        // Runs over the addresses of the two members, so that the new tables are stored in the
        // members themselves.
        for (QTableWidget** grid : {&asBuiltGrid_, &designGrid_}) {
            *grid = new QTableWidget(sources_);
            (*grid)->setEditTriggers(QAbstractItemView::NoEditTriggers);
            row->addWidget(*grid);
        }
        asBuiltGrid_->setObjectName("gridAsBuilt");
        designGrid_->setObjectName("gridDesign");
        sources_->hide();
        return sources_;
    }
    void showSources() {
        ShowGrid(*asBuiltGrid_, w_.gridAsBuilt, 0);
        ShowGrid(*designGrid_, w_.gridDesign, 0);
    }
    // Text that is not a number, an empty field included, reads as 0.
    void readOptions() {
        CompareOptions& o = w_.options;
        // ById is also the result when no button is checked.
        o.match = byCad_->isChecked()       ? CompareOptions::Match::ByCAD
                  : byClosest_->isChecked() ? CompareOptions::Match::ByClosest
                                            : CompareOptions::Match::ById;
        // The offset is a whole number, so a typed fraction is rounded to the nearest, halves away
        // from zero: 2.6 gives 3 and -2.5 gives -3.
        o.offset = static_cast<int>(std::lround(offset_->text().toDouble()));
        o.closest = closest_->text().toDouble();
        o.redTol = redTol_->text().toDouble();
        o.showUnMated = unmated_->isChecked();
        o.tol3D = tol3d_->isChecked();
        o.ootOnly = oot_->isChecked();
        o.errVectors = vectors_->isChecked();
        // Only the name is copied here; loading a design is done by SetDesign when an entry is
        // picked.
        w_.txtDesign = design_->currentText().toStdString();
    }
    // The options must be read before the comparison, which would otherwise run with the old ones,
    // and before Refresh, which would overwrite what was typed.
    void compareNow() {
        readOptions();
        if (opts_->isVisible()) opts_->hide();
        w_.btnCompare_Click();
        QApplication::beep();
        Refresh();
        // Refresh shows the table only if it has result rows; this shows it after a comparison
        // that gave none as well.
        table_->show();
    }
    // Makes the grid's selection match the table's before mnuCopy_Click runs. The header rows are
    // skipped when clearing and added when marking, so table row 0 marks grid row
    // kCompareHeaderRows.
    void copyRows() {
        auto& grid = w_.gridCompare;
        for (int r = kCompareHeaderRows; r < grid.Rows(); ++r) grid.Selection().SetIsSelected(r, false);
        for (const QModelIndex& index : table_->selectionModel()->selectedRows())
            grid.Selection().SetIsSelected(index.row() + kCompareHeaderRows, true);
        w_.mnuCopy_Click();
    }

    frmAsBuilt& w_;
    QLineEdit *asBuilt_, *offset_, *closest_, *redTol_;
    QComboBox* design_;
    QLabel *asBuiltSummary_, *designSummary_;
    QGroupBox* opts_;
    QRadioButton *byId_, *byClosest_, *byCad_;
    QCheckBox *unmated_, *tol3d_, *oot_, *vectors_;
    QTableWidget* table_;
    QWidget* sources_;
    QTableWidget *asBuiltGrid_, *designGrid_;
    CadViewsPort* views_; // null: a cell click does not move the view
};

// Keeps the views between calls. Each view holds a reference to the object it was created for, so
// later calls must pass the same object, and it must outlive the view.
class QtSetoutWindows : public SetoutWindows {
public:
    QtSetoutWindows(QWidget* owner, CadViewsPort& views) : owner_(owner), views_(views) {}
    void ShowOrder(frmSetoutOrder& window) override {
        // Must be read before present, which makes the dialog visible. The drawing is then redrawn
        // when the dialog goes from hidden to shown, and not when it was already open.
        const bool opened = !order_ || !order_->isVisible();
        if (!order_) order_ = MakeSetoutOrderView(window, owner_);
        present(order_);
        // The route shows over the drawing from the window's opening.
        if (opened && window.host.redraw) window.host.redraw();
    }
    bool OrderShown() const override { return order_ && order_->isVisible(); }
    void ShowAsBuilt(frmAsBuilt& window) override {
        if (!asBuilt_) asBuilt_ = MakeAsBuiltView(window, owner_, &views_);
        present(asBuilt_);
    }
    // The dialog is hidden and not deleted, so the next ShowOrder reuses it and counts as an
    // opening.
    void Closed() override {
        if (order_) order_->hide();
    }
    // The pane docks in its band "barRovask" of the main window.
    void ShowRovask(frmRovask& pane) override {
        if (!rovask_) {
            // Created without a parent, because its place depends on the owner: a dock band in a
            // main window, or else a tool window of its own.
            rovask_ = MakeRovaskPane(pane, nullptr);
            if (auto* main = qobject_cast<QMainWindow*>(owner_)) {
                auto* band = new QDockWidget(rovask_->windowTitle(), main);
                band->setObjectName("barRovask");
                band->setWidget(rovask_);
                main->addDockWidget(Qt::RightDockWidgetArea, band);
            } else {
                // setParent with Qt::Tool makes the pane a separate window that belongs to the
                // owner. It also hides the widget, so the show call below is needed.
                rovask_->setParent(owner_, Qt::Tool);
            }
        }
        // setWidget made the band the pane's parent, so the cast finds it, and it gives null for a
        // tool window. Closing a band hides it, and showing the pane alone would not bring it
        // back.
        if (auto* band = qobject_cast<QDockWidget*>(rovask_->parentWidget())) band->show();
        rovask_->show();
        RefreshRovaskPane(rovask_);
    }

private:
    // The refill matters for a view that already existed, since its data may have changed while it
    // was hidden.
    static void present(QDialog* view) {
        view->show();
        view->raise();
        RefreshView(view);
    }
    QWidget* owner_;
    CadViewsPort& views_;
    // Becomes null if the dialog is deleted, for instance together with its owner, so ShowOrder
    // then builds a new one.
    QPointer<QDialog> order_;
    QDialog* asBuilt_ = nullptr;
    QWidget* rovask_ = nullptr;
};

} // namespace

QDialog* MakeSetoutOrderView(frmSetoutOrder& window, QWidget* owner) {
    return new SetoutOrderView(window, owner);
}
exchange::GridPrintJob AsBuiltPrintJob(const frmAsBuilt& window, const std::string& documentName) {
    // The column test refers to the window object, which must therefore live as long as the job is
    // used. The bound is checked first, so that hiddenColumns is not read past its end; columns
    // from kCompareColumns on count as hidden.
    return {window.gridCompare, documentName, kCompareHeaderRows, true,
            [&window](int col) { return col >= kCompareColumns || window.hiddenColumns[col]; }};
}

QDialog* MakeAsBuiltView(frmAsBuilt& window, QWidget* owner, CadViewsPort* views) {
    return new AsBuiltView(window, owner, views);
}

// Finds the kind of dialog by casting, so null or any other dialog is left alone.
void RefreshView(QDialog* view) {
    if (auto* order = dynamic_cast<SetoutOrderView*>(view)) order->Refresh();
    if (auto* asBuilt = dynamic_cast<AsBuiltView*>(view)) asBuilt->Refresh();
}

// Supplies the Qt parts, the windows and the input box, to the overload that does the registering,
// and returns that overload's result unchanged.
std::function<void()> RegisterSetoutCommands(CommandKeywordTable& table, CADctrl& cad, QWidget* owner,
                                             compute::frmExternalCoords* externalCoords,
                                             std::function<std::string()> selectFeature,
                                             PlanTextFunction planText, cad::AfterDrawOverlays* overlays,
                                             SetoutShellHooks hooks) {
    // The box starts with an empty default text, made anew for each prompt.
    auto inputBox = [](const std::string& prompt) {
        std::string defaultText;
        return VN5::myInputBox(prompt, defaultText, false);
    };
    // Without an owner there is nothing to attach windows to, and a null window object is passed
    // instead. Otherwise the windows keep a reference to cad.Views(), which must stay valid as
    // long as they do.
    return RegisterSetoutCommands(
        table, cad, owner ? std::make_shared<QtSetoutWindows>(owner, cad.Views()) : nullptr, inputBox,
        externalCoords, std::move(selectFeature), std::move(planText), overlays, std::move(hooks));
}

} // namespace vn::setout
