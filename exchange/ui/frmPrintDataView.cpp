/*
 * Shows a data report in a table and prints it to a printer or a PDF file. PrintDataCommand fills
 * a report from the survey grids, then either writes it straight to PDF or hands it to a window
 * that owns it. The window copies the report's grid into its table, but orientation and hidden
 * columns are kept in the report itself, and printing reads them there through JobOf. A change
 * made on screen must therefore reach the report as well, or the printout would not follow it.
 */
#include "frmPrintDataView.h"
#include "core/TwipRect.h"

#include "GridPrinting.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/OwnedWindowPlacing.h"
#include "survey/frmGrids.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace vn::exchange {

namespace {

QString ReportText(const std::string& text) {
    // The length is passed along, so the conversion does not depend on a closing null. Each byte
    // becomes one Latin-1 character.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

PrintDataServices DesktopServices() {
    PrintDataServices services;
    services.openFile = [](const std::string& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ReportText(path)));
    };
    services.setClipboard = [](const std::string& text) {
        if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(ReportText(text));
    };
    return services;
}

} // namespace

frmPrintDataView::frmPrintDataView(std::unique_ptr<frmPrintData> report, QWidget* owner)
    : QWidget(owner, Qt::Window), report_(std::move(report)) {
    setWindowTitle("Printing Data Report");
    resize(10290 / kTwipsPerPixel, 8700 / kTwipsPerPixel);
    orientation_ = new QPushButton(ReportText(report_->OrientationCaption()), this);
    print_ = new QPushButton("Print", this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(orientation_, &QPushButton::clicked, this, [this] { ToggleOrientation(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu(at); });
    connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // logicalIndexAt gives -1 when the click lies beyond the last column, and there is nothing
        // to switch then.
        const int col = table_->horizontalHeader()->logicalIndexAt(at);
        if (col < 0) return;
        // The flag is switched in the report's grid first, since JobOf asks that grid which
        // columns to leave out; the table then copies the new state.
        report_->gridPrint.Columns().SetHidden(col, !report_->gridPrint.Columns().Hidden(col));
        table_->setColumnHidden(col, report_->gridPrint.Columns().Hidden(col));
    });
    Fill();
}

// Grid row 0 holds the headings, so the table has one row fewer and grid row 1 lands in table row
// 0. A grid with 5 rows gives 4 table rows; one with no rows or just the headings gives an empty
// table.
void frmPrintDataView::Fill() {
    const vn::grid::Grid& grid = report_->gridPrint;
    table_->clear();
    table_->setColumnCount(grid.Cols());
    table_->setRowCount(std::max(0, grid.Rows() - 1));
    QStringList headers;
    for (int col = 0; col < grid.Cols(); ++col) headers << ReportText(grid.TextMatrix(0, col));
    table_->setHorizontalHeaderLabels(headers);
    for (int row = 1; row < grid.Rows(); ++row)
        for (int col = 0; col < grid.Cols(); ++col)
            table_->setItem(row - 1, col, new QTableWidgetItem(ReportText(grid.TextMatrix(row, col))));
    table_->resizeColumnsToContents();
    orientation_->setText(ReportText(report_->OrientationCaption()));
    layOut();
}

// The report decides the caption and window width for the new orientation, so it is switched
// before they are read. The height stays as the user left it.
void frmPrintDataView::ToggleOrientation() {
    report_->SetLandscape(!report_->Landscape());
    orientation_->setText(ReportText(report_->OrientationCaption()));
    resize(report_->WindowWidth() / kTwipsPerPixel, height());
    // Called directly because a resize to the same size raises no resize event, while the table's
    // width must still follow the report.
    layOut();
}

void frmPrintDataView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void frmPrintDataView::layOut() {
    orientation_->setGeometry(8, 8, 100, 28);
    print_->setGeometry(116, 8, 100, 28);
    const int gridHeight =
        height() * kTwipsPerPixel >= 1000 ? height() - 990 / kTwipsPerPixel : table_->height();
    table_->setGeometry(8, 990 / kTwipsPerPixel - 22, report_->GridWidth() / kTwipsPerPixel, gridHeight);
}

void frmPrintDataView::contextMenu(const QPoint& at) {
    QMenu menu(this);
    const std::pair<const char*, int> entries[] = {{"&Excel", SendToExcel},
                                                   {"&CSV File", SendToCSV},
                                                   {"&HTML Document", SendToHTML},
                                                   {"Clip&board", SendToClipboard}};
    // Each action carries its send-to option as data, so the choice does not depend on the label
    // or the order of entries. Closing the menu without a choice returns null and sends nothing.
    for (const auto& [label, option] : entries) menu.addAction(label)->setData(option);
    if (QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(at)))
        report_->GenericGridSendTo(chosen->data().toInt());
}

// Headless there is no print dialog: the report goes to a PDF in the work folder.
void frmPrintDataView::print() {
    if (vn::ui::IsHeadless()) {
        PrintReportToPdf(*report_, vn::App().strWorkFolder + "/" + report_->DocumentName() + ".pdf");
        return;
    }
    QPrinter printer;
    printer.setDocName(ReportText(report_->DocumentName()));
    // Set before the dialog is built on this printer, so the dialog starts from the report's own
    // orientation.
    printer.setPageOrientation(report_->Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PaintReport(*report_, printer);
}

namespace {
// The column test refers to the report's grid rather than a copy, so the job may be used only
// while the report lives.
GridPrintJob JobOf(const frmPrintData& report) {
    const vn::grid::Grid& grid = report.gridPrint;
    return {grid, report.DocumentName(), 1, report.Landscape(),
            [&grid](int col) { return grid.Columns().Hidden(col); }};
}
} // namespace

bool PrintReportToPdf(const frmPrintData& report, const std::string& path, std::string* error) {
    return PrintGridTableToPdf(JobOf(report), path, error);
}

bool PaintReport(const frmPrintData& report, QPagedPaintDevice& writer) {
    return PaintGridTable(JobOf(report), writer);
}

// The returned command keeps the window pointer and a reference to the grids, so both must outlive
// it. The report is filled anew on each run, from the tab that is current at that moment.
std::function<void(const std::string&)> PrintDataCommand(QWidget* window, frmGrids& grids) {
    return [window, &grids](const std::string& argument) {
        auto report = std::make_unique<frmPrintData>(grids, DesktopServices());
        if (grids.currentTab == 1)
            report->LoadXYZ();
        else
            report->LoadRAW();
        // A named file wins even when there is a window; without a name this branch is taken only
        // when there is no window to show the report in.
        if (!argument.empty() || !window) {
            const std::string target =
                argument.empty() ? vn::App().strWorkFolder + "/" + report->DocumentName() + ".pdf" : argument;
            std::string reason;
            if (!PrintReportToPdf(*report, target, &reason)) Qivutils::RefuseWrite(reason);
            return;
        }
        auto* view = new frmPrintDataView(std::move(report), window);
        // Closing the window deletes it, and with it the report it owns.
        view->setAttribute(Qt::WA_DeleteOnClose);
        vn::ui::ShowOnOwnersScreen(*view, window);
    };
}

} // namespace vn::exchange
