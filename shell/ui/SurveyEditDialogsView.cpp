#include "SurveyEditDialogsView.h"

#include "PopupList.h"
#include "core/AppGlobals.h"
#include "core/frmGeneral.h"
#include "core/ui/InputBox.h"
#include "core/ui/frmGeneralView.h"

namespace vn::shell {

std::string SurveyEditDialogsView::ChooseFromList(const std::string& commaList, const std::string& question) {
    return ChooseFromPopup(commaList, question, window_, tell_);
}

// The general prompt dialog's value page: the value, and "|1" when "Change all
// subsequent records" is ticked.
std::string SurveyEditDialogsView::AskValue(const std::string& prompt, const std::string& defaultText) {
    std::string& reply = vn::Core().strGeneralReply;
    frmGeneral dialog(reply, frmGeneralView::LabelMeasure());
    dialog.Form_Load();
    dialog.Configure(8, prompt, defaultText);
    frmGeneralView::ShowModal(dialog, window_);
    return reply;
}

std::string SurveyEditDialogsView::AskText(const std::string& prompt) {
    std::string defaultText;
    return VN5::myInputBox(prompt, defaultText, true);
}

} // namespace vn::shell
