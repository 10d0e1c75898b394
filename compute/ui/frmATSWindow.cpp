/*
 * Puts a window around the recorder: clicks, code edits and timer ticks go into it, and its
 * changed callback brings its captions and values back through Refresh. Measurements arrive by a
 * second route, from the serial link window, which is created on first use and feeds the same
 * recorder. On closing, the timer stops before the recorder is unloaded.
 */
#include "frmATSWindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtAtsPort.h"
#include "core/ProgramLog.h"
#include "frmATScomsWindow.h"
#include "platform/ui/Cp1252.h"

namespace vn::compute {

namespace {

QLabel* Label(QWidget* parent, const char* name, QRect at) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(at);
    return label;
}

} // namespace

frmATSWindow::frmATSWindow(AtsRecorderHost host, AtsFiles files, QWidget* owner)
    : QWidget(owner, Qt::Window), on_(new QPushButton("ATS &ON", this)),
      startStop_(new QPushButton("&Start Recording", this)), end_(new QPushButton("ATS O&FF", this)),
      new_(new QPushButton("new", this)), code_(new QLineEdit("RAIL", this)) {
    // The window deletes itself once closed, so it must be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    on_->setObjectName("btnATSON");
    startStop_->setObjectName("btnStartStop");
    end_->setObjectName("btnEND");
    new_->setObjectName("brnNew");
    code_->setObjectName("txtCode");
    on_->setGeometry(10, 10, 110, 30);
    startStop_->setGeometry(130, 10, 140, 30);
    end_->setGeometry(280, 10, 110, 30);
    auto* status = new QGroupBox("Status", this);
    status->setGeometry(10, 48, 300, 90);
    haLabel_ = Label(status, "lblhalabel", {10, 20, 30, 20});
    vaLabel_ = Label(status, "lblValabel", {10, 42, 30, 20});
    sdLabel_ = Label(status, "lblSdlabel", {10, 64, 30, 20});
    ha_ = Label(status, "lblHa", {45, 20, 150, 20});
    va_ = Label(status, "lblVa", {45, 42, 150, 20});
    sd_ = Label(status, "lblSd", {45, 64, 150, 20});
    code_->setGeometry(320, 60, 70, 24);
    new_->setGeometry(320, 92, 70, 28);
    resize(400, 146);

    // Both callbacks are set before the host is moved into the recorder, replacing whatever the
    // caller had put there.
    host.changed = [this] { Refresh(); };
    // Qt defers the deletion that follows close() to the event loop, so the recorder method that
    // called this can still return.
    host.close = [this] { close(); };
    ats_ = std::make_unique<frmATS>(std::move(host), std::move(files));
    connect(on_, &QPushButton::clicked, this, [this] {
        INIutils::WriteLog("frmATS btnatson_click Event");
        INIutils::WriteLog("frmATS line after scscommsload Event");
        openLink();
    });
    connect(startStop_, &QPushButton::clicked, this, [this] { ats_->btnStartStop_Click(); });
    connect(end_, &QPushButton::clicked, this, [this] { ats_->btnEND_Click(); });
    connect(new_, &QPushButton::clicked, this, [this] { ats_->brnNew_Click(); });
    connect(code_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ats_->txtCode = vn::ui::FromQString(text); });
    connect(&timer_, &QTimer::timeout, this, [this] { ats_->Timer1_Timer(); });
    // Loading waits until ats_ is set, because a changed callback leads to Refresh, which reads
    // it. The timer starts last, so no tick comes before the load.
    ats_->Form_Load();
    timer_.start(frmATS::kTimerMs);
}

// The link window is a child, destroyed by the QWidget base after ats_ is gone, and its
// measurement callback uses ats_. The link is therefore stopped here, while the recorder still
// exists.
frmATSWindow::~frmATSWindow() {
    timer_.stop();
    if (link_) link_->Link().Stop();
}

// The link to the instrument: "ATS &ON" opens it; its measurements come in as
// polar observations.
void frmATSWindow::openLink() {
    // Later clicks show the same link window again. The port name is read when it is created, so a
    // changed setting takes effect with the next ATS window.
    if (!link_) {
        link_ = new frmATScomsWindow(
            std::make_unique<QtAtsPort>(QtAtsPort::ConfiguredName()),
            [this](const AtsMeasurement& m) { ats_->NewATSdata(true, m.ha, m.va, m.sd); }, this);
    }
    link_->show();
    link_->raise();
}

void frmATSWindow::Refresh() {
    setWindowTitle(vn::ui::ToQString(ats_->caption));
    startStop_->setText(vn::ui::ToQString(ats_->btnStartStopCaption));
    // The colour holds red in the low byte, then green, then blue: 255 gives rgb(255, 0, 0) and
    // 65280 gives rgb(0, 255, 0). A negative value restores the default button style.
    const std::int32_t colour = ats_->btnStartStopColour;
    startStop_->setStyleSheet(colour < 0 ? QString()
                                         : QString("background-color: rgb(%1, %2, %3)")
                                               .arg(colour & 0xFF)
                                               .arg((colour >> 8) & 0xFF)
                                               .arg((colour >> 16) & 0xFF));
    haLabel_->setText(vn::ui::ToQString(ats_->lblhalabel));
    vaLabel_->setText(vn::ui::ToQString(ats_->lblValabel));
    sdLabel_->setText(vn::ui::ToQString(ats_->lblSdlabel));
    ha_->setText(vn::ui::ToQString(ats_->lblHa));
    va_->setText(vn::ui::ToQString(ats_->lblVa));
    sd_->setText(vn::ui::ToQString(ats_->lblSd));
}

void frmATSWindow::closeEvent(QCloseEvent* event) {
    INIutils::WriteLog("frmATS QueryUnLoad Event");
    // Stopped first so that no tick reaches the recorder after Unload.
    timer_.stop();
    ats_->Unload();
    event->accept();
}

} // namespace vn::compute
