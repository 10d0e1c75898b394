/*
 * Supplies the drawing commands with callbacks that open windows or ask questions, so the commands
 * need no widget code themselves. The callbacks keep the owner pointer, so the owner has to
 * outlive them. Without an owner the wizard entry stays an empty function, which a caller must
 * test before calling.
 */
#include "DrawingCommandWindows.h"

#include "core/frmGeneral.h"
#include "core/ui/InputBox.h"
#include "core/ui/frmGeneralView.h"
#include "frmChainSymsView.h"
#include "frmReprocessView.h"

namespace drawing {

namespace {

// The general prompt's frame of a feature list and two offsets.
constexpr int kFeatureAndOffsetsFrame = 9;

std::string AskFeatureAndOffsets(QWidget* owner, const std::string& featureList) {
    // The answer comes back through this string, which the dialog is given when it is built; it is
    // declared first so that it outlives the dialog.
    std::string reply;
    frmGeneral dialog(reply, frmGeneralView::LabelMeasure());
    dialog.Form_Load();
    dialog.Configure(kFeatureAndOffsetsFrame, featureList, "");
    frmGeneralView::ShowModal(dialog, owner);
    return reply;
}

} // namespace

DrawingCommandWindows DrawingCommandWindowsFor(QWidget* owner,
                                               std::function<void(const std::string&)> runCommand) {
    DrawingCommandWindows windows;
    windows.chainSymbols = ChainSymbolsWindowFor(owner);
    windows.featureAndOffsets = [owner](const std::string& list) {
        return AskFeatureAndOffsets(owner, list);
    };
    windows.askText = [](const std::string& prompt, const std::string& defaultText) {
        std::string text = defaultText;
        return VN5::myInputBox(prompt, text, false);
    };
    if (owner)
        windows.reprocessWizard = [owner, runCommand](std::shared_ptr<frmReprocess> form) {
            auto* view = new frmReprocessView(std::move(form), runCommand, owner);
            // Nothing keeps the pointer: the view deletes itself when closed.
            view->setAttribute(Qt::WA_DeleteOnClose);
            view->show();
        };
    return windows;
}

} // namespace drawing
