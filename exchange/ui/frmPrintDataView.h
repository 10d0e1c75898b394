#pragma once
// The printed data report on screen: "Landscape"/"Portrait" and "Print" above
// the table. The right mouse button on a data row offers the send-to menu; on the
// header row it hides or shows that column. Printing goes through the print
// dialog, or straight to a PDF file (PrintReportToPdf) when run headless.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "exchange/frmPrintData.h"

class QPagedPaintDevice;
class QPushButton;
class QTableWidget;
class frmGrids;

namespace vn::exchange {

class frmPrintDataView final : public QWidget {
public:
    frmPrintDataView(std::unique_ptr<frmPrintData> report, QWidget* owner = nullptr);

    frmPrintData& Report() { return *report_; }
    // Shows the report's table again (after a load).
    void Fill();
    void ToggleOrientation();
    QTableWidget* gridPrint() const { return table_; }
    QPushButton* btnOrientation() const { return orientation_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void print();
    void contextMenu(const QPoint& at);
    void layOut();

    std::unique_ptr<frmPrintData> report_;
    QPushButton* orientation_;
    QPushButton* print_;
    QTableWidget* table_;
};

// Paints the report's visible columns to a PDF file, page after page, with the
// document name as its title; false when the file could not be written, with
// the file and the reason in error (the earlier file stays as it was).
bool PrintReportToPdf(const frmPrintData& report, const std::string& path, std::string* error = nullptr);
// The same onto any paged device (a printer).
bool PaintReport(const frmPrintData& report, QPagedPaintDevice& device);

// The "printdata" command: the report filled from the grid on show (features or
// raw data) and shown, owned by the window; an argument names a PDF file to print
// to instead. Without a window (headless) the report is printed to
// "<work folder>/<document name>.pdf".
std::function<void(const std::string& argument)> PrintDataCommand(QWidget* window, frmGrids& grids);

} // namespace vn::exchange
