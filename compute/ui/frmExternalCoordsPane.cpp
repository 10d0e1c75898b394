/*
 * Keeps the pane's boxes and the fields of the logic object in step, in both directions. Typing
 * runs edited(), which copies the boxes into the logic and ends in SetMessage; the logic's changed
 * hook runs Refresh(), which writes the boxes and starts or stops the timer. The refreshing_ flag
 * breaks the loop between the two. Timer ticks go to the logic, and MakeExternalCoordsPane gives
 * it a hook that draws its cursor circle on the drawing's transient overlay.
 */
#include "frmExternalCoordsPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cad/ui/CADctrlWidget.h"
#include "platform/ui/Cp1252.h"

#include <numbers>

namespace vn::compute {

namespace {

QLineEdit* Box(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

frmExternalCoordsPane::frmExternalCoordsPane(frmExternalCoords& logic, QWidget* parent)
    : QWidget(parent), logic_(logic) {
    setObjectName("frmExternalCoords");
    setWindowTitle("External Coord Source");
    auto* frame = new QGroupBox("SCS 900", this);
    frame->setObjectName("fra1");
    e_ = Box("txtE", frame), n_ = Box("txtN", frame), z_ = Box("txtZ", frame), msg_ = Box("txtMsg", frame);
    cursor_ = new QCheckBox("Show As Cursor", frame);
    cursor_->setObjectName("chkShowAsCursor");
    cursor_->setChecked(logic_.chkShowAsCursor);
    start_ = new QPushButton("Start SCS900", frame);
    start_->setObjectName("btnStartSCS900");
    auto* form = new QFormLayout(frame);
    form->addRow("Easting", e_);
    form->addRow("Northing", n_);
    form->addRow("Level", z_);
    form->addRow("Message", msg_);
    form->addRow(cursor_);
    form->addRow(start_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch();

    // textChanged fires for setText as well as for typing, so a value written into a box by code
    // reaches the logic too.
    for (QLineEdit* box : {e_, n_, z_, msg_})
        connect(box, &QLineEdit::textChanged, this, [this] { edited(); });
    connect(cursor_, &QCheckBox::toggled, this, [this](bool on) { logic_.chkShowAsCursor = on; });
    connect(start_, &QPushButton::clicked, this, [this] { logic_.btnStartSCS900_Click(); });
    connect(&timer_, &QTimer::timeout, this, [this] { logic_.TmrRefresh_Timer(); });
    logic_.changed = [this] { Refresh(); };
    // The boxes were built empty, so the logic's present values are shown once here, and the timer
    // starts if its state already asks for it.
    Refresh();
}

void frmExternalCoordsPane::Refresh() {
    // setText emits textChanged at once, so without the flag the first box written would send the
    // old contents of the others back to the logic.
    refreshing_ = true;
    e_->setText(vn::ui::ToQString(logic_.txtE));
    n_->setText(vn::ui::ToQString(logic_.txtN));
    z_->setText(vn::ui::ToQString(logic_.txtZ));
    msg_->setText(vn::ui::ToQString(logic_.txtMsg));
    refreshing_ = false;
    // The timer runs exactly while the message is "SCS Initialised".
    if (logic_.TmrRefreshEnabled() && !timer_.isActive())
        timer_.start(frmExternalCoords::kRefreshMs);
    else if (!logic_.TmrRefreshEnabled())
        timer_.stop();
}

// A box typed into (or written by the program's feed) goes to the logic.
void frmExternalCoordsPane::edited() {
    if (refreshing_) return;
    // The coordinates are stored before SetMessage, so whatever it sets off works with what the
    // boxes now hold.
    logic_.txtE = vn::ui::FromQString(e_->text());
    logic_.txtN = vn::ui::FromQString(n_->text());
    logic_.txtZ = vn::ui::FromQString(z_->text());
    logic_.SetMessage(vn::ui::FromQString(msg_->text()));
}

frmExternalCoordsPane* MakeExternalCoordsPane(frmExternalCoords& logic, cad::CADctrlWidget& cad,
                                              QWidget* parent) {
    auto* pane = new frmExternalCoordsPane(logic, parent);
    // One circle at a time: the last one drawn is taken away before the next.
    logic.showCursor = [&cad, last = std::optional<cadengine::Point3>()](double e, double n,
                                                                         double radius) mutable {
        cadengine::TransientGraphics& overlay = cad.View().Transient();
        if (last)
            std::erase_if(overlay.arcs, [&](const cadengine::TransientGraphics::TempArc& arc) {
                return arc.centre.x == last->x && arc.centre.y == last->y && arc.radius == radius;
            });
        // A later call finds this arc by its exact centre, so the point is kept just as it is
        // pushed. Angles from 0 to 2 pi make it a full circle.
        last = cadengine::Point3{e, n, 0.0};
        overlay.arcs.push_back({*last, radius, 0.0, 2 * std::numbers::pi});
        cad.View().ShowTransient();
    };
    return pane;
}

} // namespace vn::compute
