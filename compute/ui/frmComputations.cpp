#include "frmComputations.h"

#include "ComputationsPreview.h"
#include "cad/ui/CADpreview.h"
#include "compute/Accept.h"
#include "compute/CompSettingsTable.h"
#include "compute/ComputationsLayout.h"
#include "compute/ComputationsRun.h"
#include "compute/ControlExtraction.h"
#include "compute/LeastSquares.h"
#include "compute/Reports.h"
#include "compute/StationSolving.h"
#include "compute/TableEditing.h"
#include "compute/TraverseAdjustment.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramVersion.h"
#include "core/QivFiles.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "core/ui/TwipPlacement.h"
#include "frmComputationsProgress.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/FormSettings.h"
#include "platform/ui/gridview/GridView.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <optional>

namespace vn::compute {

using namespace modVarnelComps;
using vn::ui::GridView;

namespace {

// Opens and folds the settings table's groups: a double click on a group's
// heading opens or folds it, Right or "+" opens the current group and Left or
// "-" folds it. The table's outline column is its fixed first column, which
// has no boxes to click.
class SettingsGroupToggle final : public QObject {
public:
    SettingsGroupToggle(GridView& view, vn::grid::Grid& table) : QObject(&view), view_(view), table_(table) {
        view.installEventFilter(this);
        view.events.DblClick = [this] { Open(view_.MouseRow(), std::nullopt); };
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus:
            return Open(table_.Selection().Row(), true);
        case Qt::Key_Left:
        case Qt::Key_Minus:
            return Open(table_.Selection().Row(), false);
        default:
            return false;
        }
    }

private:
    // False (the event goes on as usual) when the row is no group heading;
    // without a choice the group opens when folded and folds when open.
    bool Open(int row, std::optional<bool> open) {
        if (row < table_.FixedRows() || row >= table_.Rows() || !table_.Outline().IsSubTotal(row))
            return false;
        table_.Outline().SetExpanded(row, open.value_or(table_.Outline().IsCollapsed(row)));
        view_.Refresh();
        return true;
    }

    GridView& view_;
    vn::grid::Grid& table_;
};

// A tab page whose parts the window places itself (PlaceParts).
QWidget* Page(std::initializer_list<QWidget*> widgets) {
    auto* page = new QWidget;
    for (QWidget* w : widgets) w->setParent(page);
    return page;
}

using vn::ui::PlaceInTwips;
using vn::ui::TwipsToPixels;

// A table's footer moved to the table's end. The pages write it right after
// the head, where a web browser takes it to the bottom; the window's browser
// would show it where it stands, a second header row under the first.
QString FootersAtTableEnds(QString html) {
    static const QRegularExpression footer("<TFOOT>.*</TFOOT>\\s*",
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::InvertedGreedinessOption);
    static const QRegularExpression tableEnd("</TABLE>", QRegularExpression::CaseInsensitiveOption);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch found = footer.match(html, from);
        if (!found.hasMatch()) return html;
        const qsizetype end = html.indexOf(tableEnd, found.capturedEnd());
        if (end < 0) return html;
        const QString moved = found.captured().trimmed();
        html.insert(end, moved);
        html.remove(found.capturedStart(), found.capturedLength());
        from = end - found.capturedLength() + moved.size() + 8; // past the table's end
    }
}

// The page file in its browser; its picture is looked for beside it.
void ShowPage(QTextBrowser* browser, const std::string& path) {
    QFile file(QString::fromStdString(path));
    const bool read = !path.empty() && file.open(QIODevice::ReadOnly);
    if (read) browser->setSearchPaths({QFileInfo(file).absolutePath()});
    browser->setHtml(read ? FootersAtTableEnds(QString::fromUtf8(file.readAll())) : QString());
}

} // namespace

frmComputations::frmComputations(Computation& c, QWidget* owner) : QDialog(owner), c_(c) {
    setObjectName("frmComputations");
    SetupForm();
    INIutils::LoadFormPosition(*this, "");
}

frmComputations::~frmComputations() {
    vn::GuardedEvent("Form_Unload", [&] { INIutils::SaveFormPosition(*this, "frmComputations", ""); });
    c_.diagram = nullptr;
}

void frmComputations::SetupForm() {
    setWindowTitle(QString("Varnel Computations v%1.%2.%3")
                       .arg(vn::kVersionMajor)
                       .arg(vn::kVersionMinor)
                       .arg(vn::kVersionRevision));
    // 15000 by 9300 twips: with its title bar the window fits a 1024 by 700
    // screen, every button in reach.
    resize(1000, 620);
    CompTables& t = c_.tables;
    SSTab1 = new QTabWidget;
    VSSettings = new GridView(t.VSSettings);
    gridCONTROL = new GridView(t.gridCONTROL);
    VSHDist = new GridView(t.VSHDist);
    VSVDist = new GridView(t.VSVDist);
    VSHA = new GridView(t.VSHA);
    VSLevel = new GridView(t.VSLevel);
    STNGrid = new GridView(t.STNGrid);
    wwwTravResults = new QTextBrowser;
    wwwLSQ = new QTextBrowser;
    wwwReport = new QTextBrowser;
    CAD = new cad::CADpreview;
    btnPrint = new QPushButton("Print");
    btnSave = new QPushButton("Save");
    btnBigger = new QPushButton("Bigger");
    btnSmaller = new QPushButton("Smaller");
    btnImport = new QPushButton("Import");
    btnExport = new QPushButton("Export");
    SSTab1->addTab(Page({VSSettings, btnImport, btnExport}), "&Settings");
    SSTab1->addTab(Page({gridCONTROL}), "Raw &Data");
    SSTab1->addTab(Page({VSHDist}), "&Horiz Dist");
    SSTab1->addTab(Page({VSVDist}), "&Trig Hts");
    SSTab1->addTab(Page({VSHA}), "Hori&z Ang");
    SSTab1->addTab(Page({VSLevel}), "Le&velling");
    SSTab1->addTab(Page({wwwTravResults}), "R&esults");
    SSTab1->addTab(Page({STNGrid}), "C&oords");
    SSTab1->addTab(Page({CAD}), "Dia&gram");
    SSTab1->addTab(Page({wwwLSQ}), "LS&Q");
    SSTab1->addTab(Page({wwwReport, btnSmaller, btnBigger, btnSave, btnPrint}), "Report");
    SSTab1->addTab(new QWidget, "Route");
    SSTab1->addTab(new QWidget, "Trav");
    SSTab1->setTabVisible(11, false);
    SSTab1->setTabVisible(12, false);
    AddIncludeBoxes();

    SSTab1->setParent(this);

    // The borderless frame below the tabs.
    frame_ = new QWidget(this);
    lstRoutes = new QListWidget(frame_);
    lblRoute_ = new QLabel("Traverse Route", frame_);
    chkReduceMinor = new QCheckBox("Process Secondar&y Traverses", frame_);
    chkReduceMinor->setChecked(c_.run.bAdjustMinorLoops);
    btnReset = new QPushButton("&Reset", frame_);
    btnAdjust = new QPushButton("Ad&just", frame_);
    btnLsq = new QPushButton("&LSq", frame_);
    btnAccept = new QPushButton("&Accept", frame_);
    btnCancel = new QPushButton("&Cancel", frame_);
    setMinimumSize(TwipsToPixels(5000), TwipsToPixels(5250) - 30); // the least window, less its title bar
    PlaceParts();

    diagram_ = std::make_unique<PreviewDiagram>(*CAD);
    c_.diagram = diagram_.get();
    CAD->DrawAfter = [this](cadengine::Painter& render) {
        DrawOverDiagram(c_, render, *CAD->ActiveDocument());
    };
    diagram_->SetupCad();
    RouteTableEvents();
    RouteSettingsEvents();
    RouteStationEvents();
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) { SSTab1_Click(index); });

    connect(btnReset, &QPushButton::clicked, this,
            [this] { Guard("btnReset_Click", [this] { btnReset_Click_Handler(c_); }); });
    connect(btnAdjust, &QPushButton::clicked, this, [this] {
        Guard("btnAdjust_Click", [this] { btnAdjust_Click_Handler(c_); });
        RefreshViews();
    });
    connect(btnLsq, &QPushButton::clicked, this, [this] {
        Guard("btnLsq_Click", [this] { btnLsq_Click_Handler(c_); });
        RefreshViews();
    });
    connect(btnAccept, &QPushButton::clicked, this, [this] { btnAccept_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(chkReduceMinor, &QCheckBox::toggled, this, [this](bool on) { c_.chkReduceMinor = on; });
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { Guard("btnPrintReport_Click", [this] { PreviewReport(); }); });
    connect(btnSave, &QPushButton::clicked, this,
            [this] { Guard("btnSaveReport_Click", [this] { SaveReport(); }); });
    connect(btnImport, &QPushButton::clicked, this,
            [this] { Guard("btnLoadSettings_Click", [this] { ImportTolerances(); }); });
    connect(btnExport, &QPushButton::clicked, this,
            [this] { Guard("btnSaveSettings_Click", [this] { ExportTolerances(); }); });
    connect(btnBigger, &QPushButton::clicked, this, [this] { ZoomReport(+1); });
    connect(btnSmaller, &QPushButton::clicked, this, [this] { ZoomReport(-1); });
    connect(lstRoutes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= static_cast<int>(c_.routeList.size())) return;
        c_.selectedRouteIndex = row;
        c_.selectedRoute = c_.routeList[row];
        CAD->Redraw();
    });
}

// The window's parts where LayOutComputations puts them for its size. The
// window's height counts its title bar and borders, as the layout expects.
void frmComputations::PlaceParts() {
    const int decoration = frameGeometry().height() - height();
    const ComputationsLayout l =
        LayOutComputations(width() * kTwipsPerPixel, (height() + decoration) * kTwipsPerPixel);
    PlaceInTwips(SSTab1, l.tab);
    const QPoint inPage(3, 3);
    // The tables as high as the layout says, but short enough to leave each
    // page's "Include In Report" box its own height below them (the pages
    // all take the current one's size).
    const int boxHeight = chkInclude[0]->sizeHint().height();
    const int pageHeight = SSTab1->currentWidget()->height();
    int tableHeight = TwipsToPixels(l.tableHeight);
    if (pageHeight > inPage.y() + boxHeight)
        tableHeight = std::min(tableHeight, pageHeight - inPage.y() - boxHeight - 2);
    const int shortTableHeight = std::min(TwipsToPixels(l.shortTableHeight), tableHeight);
    for (QWidget* w : std::initializer_list<QWidget*>{gridCONTROL, VSHDist, VSVDist, VSHA, VSLevel, STNGrid,
                                                      wwwTravResults, wwwLSQ, CAD})
        w->setGeometry(inPage.x(), inPage.y(), TwipsToPixels(l.tableWidth), tableHeight);
    for (QWidget* w : {static_cast<QWidget*>(VSSettings), static_cast<QWidget*>(wwwReport)})
        w->setGeometry(inPage.x(), inPage.y(), TwipsToPixels(l.tableWidth), shortTableHeight);
    // Save 100 to the left of Print, the zoom buttons on to the left in turn.
    const QPoint page = btnPrint->parentWidget()->mapTo(SSTab1, QPoint());
    TwipRect at = l.print;
    for (QPushButton* b : {btnPrint, btnSave, btnBigger, btnSmaller}) {
        PlaceInTwips(b, at, page);
        at.left -= at.width + 100;
    }
    // "Import" where "Print" stands on its tab, "Export" 100 to its left.
    at = l.print;
    const QPoint settingsPage = btnImport->parentWidget()->mapTo(SSTab1, QPoint());
    for (QPushButton* b : {btnImport, btnExport}) {
        PlaceInTwips(b, at, settingsPage);
        at.left -= at.width + 100;
    }
    // Each "Include In Report" box at its own size just under its page's table.
    for (int tab = 0; tab < static_cast<int>(chkInclude.size()); ++tab) {
        const QSize size = chkInclude[tab]->sizeHint();
        const int below = inPage.y() + (tab == 0 ? shortTableHeight : tableHeight) + 1;
        chkInclude[tab]->setGeometry(inPage.x(), below, size.width(), size.height());
    }
    PlaceInTwips(frame_, l.frame);
    PlaceInTwips(lstRoutes, l.list);
    PlaceInTwips(btnReset, l.reset);
    PlaceInTwips(btnAdjust, l.adjust);
    PlaceInTwips(btnLsq, l.lsq);
    PlaceInTwips(btnAccept, l.accept);
    PlaceInTwips(btnCancel, l.cancel);
    // The label and the check box fill the rows left of the buttons.
    lblRoute_->setGeometry(0, TwipsToPixels(l.reset.top), TwipsToPixels(l.reset.left),
                           TwipsToPixels(l.reset.height));
    chkReduceMinor->setGeometry(0, TwipsToPixels(l.accept.top), TwipsToPixels(l.accept.left),
                                TwipsToPixels(l.accept.height));
}

void frmComputations::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    PlaceParts();
    // The tab pages take their new size only when the tabs have laid
    // themselves out; the buttons placed on them follow once they have.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized()) PlaceParts();
    });
}

// The tables' events, each to its handler; every change does nothing while the run is busy.
void frmComputations::RouteTableEvents() {
    gridCONTROL->events.ValidateEdit = [this](int row, int col, bool& cancel) {
        Guard("gridCONTROL_ValidateEdit", [&] {
            std::string text = gridCONTROL->EditText();
            cancel = gridCONTROL_ValidateEdit_Handler(c_, row, col, text);
            if (auto* editor = qobject_cast<QLineEdit*>(gridCONTROL->Editor()); editor && !cancel)
                editor->setText(QString::fromStdString(text));
            if (cancel || col == CtlUse) return;
            // The cell is written after validation: its change is handled right after.
            QTimer::singleShot(0, this, [this, row, col] {
                Guard("gridCONTROL_CellChanged", [&] { gridCONTROL_CellChanged_Handler(c_, row, col); });
                RefreshViews();
            });
        });
    };
    gridCONTROL->events.Click = [this] {
        if (c_.run.bBusy || c_.tables.gridCONTROL.Selection().Col() != CtlUse) return;
        int row = c_.tables.gridCONTROL.Selection().Row();
        QTimer::singleShot(0, this, [this, row] {
            Guard("gridCONTROL_AfterEdit", [&] { gridCONTROL_AfterEdit_UseSync(c_, row, CtlUse); });
            RefreshViews();
        });
    };
    auto copyKeys = [this](GridView* view) {
        view->events.KeyDown = [this, view](std::int16_t& key, std::int16_t& shift) {
            if (c_.run.bBusy) return;
            std::string clip;
            if (CopyKeyClip(view->grid(), key, shift, clip))
                QApplication::clipboard()->setText(QString::fromStdString(clip));
            key = 0; // nothing else: no paste, no cut
        };
    };
    copyKeys(gridCONTROL);
    copyKeys(STNGrid);
    struct Observation {
        GridView* view;
        void (*click)(Computation&);
        ObservationTable kind;
    };
    for (Observation o : {Observation{VSHA, VSHA_Click_Handler, ObservationTable::HA},
                          Observation{VSHDist, VSHDist_Click_Handler, ObservationTable::HDist},
                          Observation{VSVDist, VSVDist_Click_Handler, ObservationTable::VDist}}) {
        o.view->events.Click = [this, o] {
            Guard("Click", [&] { o.click(c_); });
            RefreshViews();
        };
        o.view->events.DblClick = [this, o] {
            int row = ControlRowOfObservation(c_, o.view->grid());
            if (row < 1) return;
            SSTab1->setCurrentIndex(1);
            gridCONTROL->setFocus();
            c_.tables.gridCONTROL.Selection().Select(row, 0);
            gridCONTROL->ShowCell(row, 0);
        };
        connect(o.view, &GridView::mouseCellChanged, this, [o] {
            if (auto tip = ObservationTooltip(o.kind, o.view->MouseRow(), o.view->MouseCol());
                tip && o.view->MouseRow() >= 0)
                o.view->setToolTip(QString::fromStdString(*tip));
        });
    }
    connect(gridCONTROL, &GridView::mouseCellChanged, this, [this] {
        int row = gridCONTROL->MouseRow(), col = gridCONTROL->MouseCol();
        if (row >= 1 && col >= 1)
            gridCONTROL->setToolTip(QString::fromStdString(c_.tables.gridCONTROL.TextMatrix(row, col)));
    });
}

// The settings table: only the settings' values edit (the traverse method
// through its drop-down list), every value is checked before it is stored,
// and a stored change is saved to the tolerance file and recomputes what
// depends on it; the tooltips name the group's purpose.
void frmComputations::RouteSettingsEvents() {
    new SettingsGroupToggle(*VSSettings, c_.tables.VSSettings);
    VSSettings->events.StartEdit = [this](int row, int col, bool& cancel) {
        // Only a setting's value takes an edit: the group headings and the captions are read-only.
        const vn::grid::Grid& table = c_.tables.VSSettings;
        cancel = col != 2 || table.Outline().GetNodeRow(row, vn::grid::NodeParent) < 0;
        if (!cancel) c_.tables.VSSettings.Columns().SetComboList(col, SettingsEditList(c_, row, col));
    };
    VSSettings->events.ValidateEdit = [this](int row, int col, bool& cancel) {
        const std::optional<std::string> value = ValidateSettingsEdit(c_, row, col, VSSettings->EditText());
        cancel = !value;
        if (!value) return;
        if (auto* editor = qobject_cast<QLineEdit*>(VSSettings->Editor()))
            editor->setText(QString::fromStdString(*value));
        // The cell is written (or its box ticked) after validation: its change is handled right after.
        QTimer::singleShot(0, this, [this, row, col] {
            Guard("VSSettings_CellChanged", [&] { VSSettings_CellChanged_Handler(c_, row, col); });
            RefreshViews();
        });
    };
    connect(VSSettings, &GridView::mouseCellChanged, this, [this] {
        if (auto tip = SettingsTooltip(c_, VSSettings->MouseRow(), VSSettings->MouseCol()))
            VSSettings->setToolTip(QString::fromStdString(*tip));
    });
}

// The station table: a stored cell redraws its station on the diagram; a
// status being chosen with rows below selected is filled down into them.
void frmComputations::RouteStationEvents() {
    STNGrid->events.ValidateEdit = [this](int row, int col, bool&) {
        QTimer::singleShot(0, this, [this, row, col] {
            Guard("STNGrid_CellChanged", [&] { STNGrid_CellChanged_Handler(c_, row, col); });
            CAD->Redraw();
        });
    };
    STNGrid->events.ChangeEdit = [this] {
        if (STNGrid_StatusFillDown(c_, STNGrid->EditText())) STNGrid->Refresh();
    };
}

void frmComputations::AddIncludeBoxes() {
    static const char* const kNames[] = {"chkIncludeSettings", "chkIncludeRawData",  "chkIncludeHorizDist",
                                         "chkIncludeTrigHts",  "chkIncludeHA",       "chkIncludeLevelling",
                                         "chkIncludeResults",  "chkIncludeStations", "chkIncludeDiagram",
                                         "chkIncludeLSQ"};
    for (int tab = 0; tab < static_cast<int>(chkInclude.size()); ++tab) {
        chkInclude[tab] = new QCheckBox("Include In Report", SSTab1->widget(tab));
        chkInclude[tab]->setObjectName(kNames[tab]);
        chkInclude[tab]->setChecked(true);
    }
}

ReportSections frmComputations::ReportSectionsChosen() const {
    auto on = [this](int tab) { return chkInclude[tab]->isChecked(); };
    ReportSections s;
    s.settings = on(0), s.rawData = on(1), s.horizDist = on(2), s.trigHts = on(3), s.ha = on(4);
    s.levelling = on(5), s.results = on(6), s.stations = on(7), s.diagram = on(8), s.lsq = on(9);
    return s;
}

// Selecting "Report" builds the report; leaving the settings tab saves the
// settings and takes them into the run.
void frmComputations::SSTab1_Click(int index) {
    const std::string caption = SSTab1->tabText(index).toStdString();
    Guard("SSTab1_Click", [&] {
        if (caption == "Report") BuildReport();
        const bool leavingSettings = c_.run.bSettingsTabActive;
        SSTab1_Click_Handler(c_, caption);
        if (leavingSettings) VSSettings->Refresh();
    });
}

void frmComputations::Guard(const char* event, const std::function<void()>& body) {
    try {
        body();
    } catch (const vn::CommandRefused&) {
        // already told, in a box of its own; the window stays open
    } catch (const std::exception& e) {
        VN5::ShowMessage(std::string(event) + ": " + e.what(), vb::OKOnly, vn::kProgramTitle);
    }
}

void frmComputations::LoadPages() {
    ShowPage(wwwLSQ, c_.strTempLSQ);
    ShowPage(wwwTravResults, c_.strTempTrav);
    if (SSTab1->tabText(SSTab1->currentIndex()) == "Report")
        Guard("MakeReport", [this] { BuildReport(); });
    else
        ShowPage(wwwReport, c_.strTempReport);
}

void frmComputations::RefreshViews() {
    for (GridView* v : {VSSettings, gridCONTROL, VSHDist, VSVDist, VSHA, VSLevel, STNGrid}) v->Refresh();
    lstRoutes->clear();
    for (const std::string& route : c_.routeList) lstRoutes->addItem(QString::fromStdString(route));
    LoadPages();
    CAD->Redraw();
}

bool frmComputations::PrintReportToPdf(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    wwwReport->document()->print(&pdf);
    return QFile::exists(path);
}

// The report in a print preview; its print button asks for the printer.
void frmComputations::PreviewReport() {
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* to) { wwwReport->document()->print(to); });
    preview.exec();
}

// The diagram as the report's picture, 1000 by 750.
DiagramPictureWriter frmComputations::DiagramPicture() {
    // Encoded in memory and put in place whole: a failed write keeps an earlier picture.
    return [this](const std::string& jpg) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!CAD->grab().scaled(1000, 750).save(&buffer, "JPG")) return false;
        return Qivutils::ReplaceFileContents(jpg, std::string_view(bytes.constData(), bytes.size()));
    };
}

// The combined report of the sections chosen, in the data root's "Report.html".
void frmComputations::BuildReport() {
    std::string path;
    if (MakeReport(c_, path, ReportSectionsChosen(), DiagramPicture())) ShowPage(wwwReport, path);
}

// The combined report into a file the user names, its diagram picture beside it.
void frmComputations::SaveReport() {
    ShellServices* shell = vn::App().pShell;
    std::string path = shell ? shell->SelectFile("HTML (*.html)|*.htm;*.html", false, "") : "";
    if (path.empty()) return;
    if (MakeReport(c_, path, ReportSectionsChosen(), DiagramPicture())) ShowPage(wwwReport, path);
}

namespace {
constexpr const char* kToleranceFilter = "Tolerance Files (*.tol)|*.tol";

// The master tolerance file's folder, where both dialogs start.
std::string MasterTolFolder() {
    const std::string& master = vn::App().ProjectSettings.strMasterTol;
    const std::size_t slash = master.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : master.substr(0, slash);
}

std::string AskToleranceFile(bool open) {
    ShellServices* shell = vn::App().pShell;
    return shell ? shell->SelectFileTitled(open ? "Load Settings" : "Save Settings", kToleranceFilter, open,
                                           MasterTolFolder())
                 : std::string();
}
} // namespace

void frmComputations::ImportTolerances() {
    ImportSettings(c_, AskToleranceFile(true), vn::App().ProjectSettings.strMasterTol);
    VSSettings->Refresh();
}

void frmComputations::ExportTolerances() {
    ExportSettings(c_, AskToleranceFile(false), vn::App().ProjectSettings.strMasterTol);
}

void frmComputations::ZoomReport(int step) {
    const int level = modVarnelComps::ReportZoomLevel(reportZoom_, step);
    if (level > reportZoom_) wwwReport->zoomIn(2 * (level - reportZoom_));
    if (level < reportZoom_) wwwReport->zoomOut(2 * (reportZoom_ - level));
    reportZoom_ = level;
}

void frmComputations::RunPass() {
    Guard("btnReset_Click", [this] { btnReset_Click_Handler(c_); });
    RefreshViews();
    SSTab1->setCurrentIndex(8);
    diagram_->ZoomExtents();
    exec();
}

void frmComputations::btnAccept_Click() {
    Guard("btnAccept_Click", [this] { btnAccept_Click_Handler(c_); });
    // The window closes once the results are in the raw grid; a "No" to the
    // question about changed raw data, or a return at a warning, keeps it open.
    if (c_.run.bWrittenBack)
        QDialog::accept();
    else
        RefreshViews();
}

void frmComputations::btnCancel_Click() {
    c_.run.bDone = true;
    QDialog::reject();
}

// The run ends through its buttons only, and the close box says so.
void frmComputations::closeEvent(QCloseEvent* event) {
    event->ignore();
    VN5::ShowMessage("The computations close through Accept (the results are written into the raw data) or "
                     "Cancel (nothing is written)",
                     vb::OKOnly + vb::Information, "Varnel Computations");
}

void frmComputations::reject() {}

bool StartComputationsOnScreen(Computation& c, QWidget* owner) {
    c.run.bBusy = true;
    frmComputations window(c, owner);
    InstallTraverseAnalysisWindow(c, &window);
    GetSettings(c, true);
    GetRawData(c);
    LoadReports(c);
    c.run.bBusy = false;
    c.run.bDone = false;
    while (!c.run.bDone) {
        if (c.run.bInteract) {
            window.RunPass();
        } else {
            if (c.run.bAutoAdjustTraverse) btnAdjust_Click_Handler(c);
            if (c.run.bAdjustLSQ) btnLsq_Click_Handler(c);
            btnAccept_Click_Handler(c);
        }
    }
    return true;
}

void InstallComputationsWindow(ComputationsRun& run, QWidget* owner) {
    run.window = [owner](Computation& c) {
        if (vn::ui::IsHeadless()) {
            c.run.bInteract = false; // no screen: the automatic pass
        }
        StartComputationsOnScreen(c, owner);
    };
}

} // namespace vn::compute
