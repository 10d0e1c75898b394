// The widget's part of the geometric edits: the input box that asks for a
// parallel's offset (the edits themselves are CADcontrol's).
#include "CADctrlWidget.h"
#include "core/ui/InputBox.h"

namespace cad {

std::string CADctrlWidget::InputText(const std::string& prompt) {
    std::string reply;
    return VN5::myInputBox(prompt, reply, false);
}

} // namespace cad
