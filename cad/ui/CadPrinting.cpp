#include "CadPrinting.h"

#include "CADctrlWidget.h"
#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/FolderListing.h"
#include "core/Messages.h"
#include "core/VnError.h"
#include "platform/cadengine/ui/LayoutPrinter.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/profile/FileContents.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <filesystem>

namespace cad {

namespace {

cadengine::PrintJob JobOf(const PrintPlan& plan) {
    cadengine::PrintJob job;
    if (plan.hasWindow)
        job.window =
            cadengine::Box::Of({plan.window[0], plan.window[1], 0.0}, {plan.window[2], plan.window[3], 0.0});
    job.paperUnits = plan.paperUnits;
    job.drawingUnits = plan.drawingUnits;
    job.centreOnPage = plan.option3;
    return job;
}

PrintPlan CurrentPlan(CADctrlWidget& cad) {
    std::array<double, 4> screen{};
    cad.Control().Views().GetScreenExtents(screen[0], screen[1], screen[2], screen[3]);
    return PlanPrint(cad.Control().Drawing().ActiveLayout().name,
                     cad.Control().PaperSpace().SetPrintingScale(-1), screen);
}

// Entities on the invisible line type are hidden while the body prints.
template <class Body> bool WithoutInvisibleLines(CADctrlWidget& cad, Body&& body) {
    cad.Control().Views().SetInvisibleLines(1);
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        cad.Control().Views().SetInvisibleLines(0);
        throw;
    }
    cad.Control().Views().SetInvisibleLines(0);
    return ok;
}

} // namespace

// Beside the project: a project named without a folder lies in the folder the
// program was started from.
std::string PrintPdfPath(const std::string& layoutName) {
    const vn::AppGlobals& app = vn::App();
    std::string folder = app.strMyData;
    if (!app.strProjectFile.empty())
        folder = std::filesystem::absolute(vn::WithSlashes(app.strProjectFile)).parent_path().string();
    if (folder.empty()) folder = vn::SystemTempFolder();
    return folder + "/" + layoutName + ".pdf";
}

namespace {

// Whether the PDF may be written: a file already there is replaced only when
// the user says so. Headless, only an answer given in the answers file
// replaces it; without one the print is refused, naming the file.
bool MayWritePdf(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    if (vn::ui::IsHeadless() && vn::ui::AnswerQueue::Instance().Remaining() == 0) {
        error = path + " already exists and no answer says to replace it: nothing was printed";
        return false;
    }
    return VN5::ShowMessage(path + " Already exists\r\nDo you want to replace it?", vb::YesNo) == vb::Yes;
}

} // namespace

bool PrintCAD(CADctrlWidget& cad, QPagedPaintDevice& device) {
    return vn::Guarded("PrintCAD", 1299, [&] {
        const PrintPlan plan = CurrentPlan(cad);
        return WithoutInvisibleLines(cad, [&] {
            return cadengine::PrintLayout(cad.Control().Drawing(), &cad.Control().Drawing().ActiveLayout(),
                                          JobOf(plan), device);
        });
    });
}

PrintOutcome PrintCAD(CADctrlWidget& cad, QPrinter& printer) {
    PrintOutcome outcome;
    const bool toPrinter = !vn::ui::IsHeadless() && printer.isValid() && !printer.printerName().isEmpty();
    if (toPrinter) {
        outcome.printed = PrintCAD(cad, static_cast<QPagedPaintDevice&>(printer));
        if (!outcome.printed) outcome.error = "the printer could not print the drawing";
        return outcome;
    }
    outcome.pdfPath = PrintPdfPath(cad.Control().Drawing().ActiveLayout().name);
    if (!MayWritePdf(outcome.pdfPath, outcome.error)) {
        outcome.declined = outcome.error.empty();
        return outcome;
    }
    // Made in memory and put in place whole: a failed write keeps the earlier file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(300);
        outcome.printed = PrintCAD(cad, writer);
    }
    if (!outcome.printed)
        outcome.error = "the drawing could not be printed to " + outcome.pdfPath;
    else if (!vn::files::ReplaceFileContents(outcome.pdfPath,
                                             std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                             &outcome.error))
        outcome.printed = false;
    return outcome;
}

} // namespace cad
