// The CAD control's colour dialog: the standard colour dialog over the
// drawing palette.
#include "CADctrlWidget.h"
#include "MemberLog.h"
#include "core/ProgramLog.h"

#include <QColorDialog>

namespace cad {

// Our palette dialog: the standard colour dialog, its answer snapped to the
// nearest palette index. Headless the default index is kept (there is nobody
// to choose), logged.
std::int16_t CADctrlWidget::GetFromColorDlg(std::int16_t defaultIndex, bool,
                                            const std::string& byLayerCaption) {
    if (!isVisible()) {
        Log("GetFromColorDlg", "no screen: colour " + std::to_string(defaultIndex) + " kept");
        return defaultIndex == 0 ? -1 : defaultIndex;
    }
    const cadengine::Rgb start = cadengine::PaletteRgb(defaultIndex);
    const QColor chosen =
        QColorDialog::getColor(QColor(start.r, start.g, start.b), this,
                               QString::fromStdString(byLayerCaption.empty() ? "Colour" : byLayerCaption));
    if (!chosen.isValid()) return -1;
    const int index = cadengine::NearestPaletteIndex(
        {std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue())});
    return index == 0 ? -1 : std::int16_t(index);
}

} // namespace cad
