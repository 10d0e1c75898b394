#include "StyleBoxes.h"

#include "cad/ui/CADctrlWidget.h"
#include "frmAlphaView.h"
#include "platform/cadengine/ui/CadView.h"
#include "platform/ui/Cp1252.h"
#include "shell/DrawingToolbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolBar>

namespace vn::shell {

namespace {

using Setter = std::string (DrawingToolbar::*)(const std::string&);

struct StyleBox {
    const char* name;
    const char* tip;
    Setter set;
};

constexpr StyleBox kBoxes[] = {
    {"toolLayers", "Current layer", &DrawingToolbar::SetLayerBox},
    {"toolStyles", "Current line style", &DrawingToolbar::SetStyleBox},
    {"toolTextStyle", "Current text style", &DrawingToolbar::SetTextStyleBox},
};

// The layer box takes a typed name: Enter makes it current, a new one after
// the question (DrawingToolbar::EnterLayerName); the box then shows the current
// layer, the new one or the one kept. (Qt may report one Enter twice; the
// second finds the name already current.)
void MakeLayerBoxEditable(QComboBox& box, DrawingToolbar& edits, QWidget& drawing) {
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box.lineEdit(), &QLineEdit::returnPressed, &box, [&box, &edits, &drawing] {
        edits.EnterLayerName(vn::ui::FromQString(box.currentText()));
        box.setEditText(vn::ui::ToQString(edits.SetLayerBox(""))); // the current layer, new or kept
        drawing.setFocus(Qt::OtherFocusReason);
    });
}

// A box chosen from hands the keyboard back to the drawing, so that its keys
// ("-", "=", the arrows) zoom and pan instead of typing into the box.
QToolBar* MakeBand(frmAlphaView& window, DrawingToolbar& edits, QWidget& drawing) {
    auto* band = new QToolBar("Layers", &window);
    band->setObjectName("barLayers");
    for (const StyleBox& spec : kBoxes) {
        auto* box = new QComboBox(band);
        box->setObjectName(spec.name);
        box->setToolTip(spec.tip);
        box->setMinimumContentsLength(14);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        band->addWidget(box);
        QObject::connect(box, &QComboBox::textActivated, band,
                         [&edits, &drawing, set = spec.set](const QString& text) {
                             (edits.*set)(vn::ui::FromQString(text));
                             drawing.setFocus(Qt::OtherFocusReason);
                         });
    }
    MakeLayerBoxEditable(*band->findChild<QComboBox*>(kBoxes[0].name), edits, drawing);
    window.addToolBar(Qt::TopToolBarArea, band);
    return band;
}

// Refills one box (no choice event). The drawing state keeps a current value
// the user chose; the proposed entry becomes current only when it has none.
void Refill(QToolBar* band, const StyleBox& spec, DrawingToolbar& edits,
            const std::vector<std::string>& names, const std::string& proposed) {
    std::string current = (edits.*spec.set)("");
    if (current.empty() && !proposed.empty()) {
        (edits.*spec.set)(proposed);
        current = proposed;
    }
    if (auto* box = band ? band->findChild<QComboBox*>(spec.name) : nullptr) {
        const QSignalBlocker quiet(box);
        box->clear();
        for (const std::string& name : names) box->addItem(vn::ui::ToQString(name));
        box->setCurrentText(vn::ui::ToQString(current));
    }
}

// The line styles of the box: every style row of the table, the header row
// and the empty last row left out.
std::vector<std::string> LineStyleNames(const cad::StyleRows& rows) {
    std::vector<std::string> names;
    for (std::size_t row = 1; row + 1 < rows.size(); ++row)
        names.push_back(rows[row].empty() ? std::string() : rows[row][0]);
    return names;
}

} // namespace

void WireStyleBoxes(cad::CADctrlWidget& cad, DrawingToolbar& edits, frmAlphaView* window) {
    QPointer<QToolBar> band = window ? MakeBand(*window, edits, cad.View()) : nullptr;
    cad.Control().Layers().layerBoxChanged = [band, &edits](const std::vector<std::string>& names,
                                                            const std::string& current) {
        Refill(band, kBoxes[0], edits, names, current);
    };
    cad.Control().Styles().lineStyleDropDownRefill = [band, &edits, &cad] {
        if (!cad.Control().Styles().lineStyleRows) return; // no library yet
        const std::vector<std::string> names = LineStyleNames(cad.Control().Styles().lineStyleRows());
        Refill(band, kBoxes[1], edits, names, names.empty() ? std::string() : names.front());
    };
    cad.Control().Styles().textStyleBoxChanged = [band, &edits](const std::vector<std::string>& names,
                                                                const std::string& current) {
        Refill(band, kBoxes[2], edits, names, current);
    };
}

} // namespace vn::shell
