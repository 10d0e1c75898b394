#include "ColorDialog.h"
#include "cad/MemberLog.h"
#include "platform/cadengine/Colours.h"

#include <QColorDialog>
#include <QWidget>

namespace cad {

// Our palette dialog: the standard colour dialog, its answer snapped to the
// nearest palette index. Headless the default index is kept (there is nobody
// to choose), logged.
std::int16_t GetFromColorDlg(QWidget& parent, std::int16_t defaultIndex, bool,
                             const std::string& byLayerCaption) {
    if (!parent.isVisible()) {
        Log("GetFromColorDlg", "no screen: colour " + std::to_string(defaultIndex) + " kept");
        return defaultIndex == 0 ? -1 : defaultIndex;
    }
    const cadengine::Rgb start = cadengine::PaletteRgb(defaultIndex);
    const QColor chosen =
        QColorDialog::getColor(QColor(start.r, start.g, start.b), &parent,
                               QString::fromStdString(byLayerCaption.empty() ? "Colour" : byLayerCaption));
    if (!chosen.isValid()) return -1;
    const int index = cadengine::NearestPaletteIndex(
        {std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue())});
    return index == 0 ? -1 : std::int16_t(index);
}

} // namespace cad
