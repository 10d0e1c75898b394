#include "CoordinateBar.h"
#include "cad/PointInput.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/ui/InputBox.h"
#include "platform/headless/AnswerQueue.h"

#include <QInputDialog>
#include <QPushButton>
#include <QWidget>

#include <cctype>
#include <cstdio>
#include <limits>

namespace cad {

using cadengine::Point3;

namespace {

constexpr size_t kCoordinateFieldWidth = 65;
constexpr double kNoLevel = -9999.9;
// The buttons, in pixels: "Z" 2750 twips in from the view's left, the switch
// beside it.
constexpr int kButtonsLeft = 183;
constexpr int kButtonWidth = 44;
constexpr int kButtonHeight = 18;

std::string Fixed3(double v) {
    char text[320];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CoordinateBar::CoordinateBar(QWidget& parent, bool (*modelUsable)())
    : parent_(parent), modelUsable_(modelUsable) {
    btnNewZ_ = new QPushButton("Z", &parent);
    btnNewZ_->setObjectName("btnNewZ");
    btnCoordDisplay_ = new QPushButton(kCaptionEastNorth, &parent);
    btnCoordDisplay_->setObjectName("btnCoordDisplay");
    for (QPushButton* button : {btnNewZ_, btnCoordDisplay_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kButtonWidth, kButtonHeight);
    }
    connect(btnNewZ_, &QPushButton::clicked, this, [this] { ShowActiveZDialog(); });
    connect(btnCoordDisplay_, &QPushButton::clicked, this, [this] { btnCoordDisplay_Click(); });
}

void CoordinateBar::Place(int left, int bottom) {
    const int top = bottom - kButtonHeight;
    btnNewZ_->move(left + kButtonsLeft, top);
    btnCoordDisplay_->move(btnNewZ_->x() + kButtonWidth, top);
    btnNewZ_->raise();
    btnCoordDisplay_->raise();
}

// ---- the read-out ----

std::string CoordinateBar::CursorMoved(Point3 p) {
    lastCursor_ = p;
    std::string text = CoordinateReadOut(p);
    if (coordinatesShown) coordinatesShown(text);
    return text;
}

std::string CoordinateBar::btnCoordDisplay_Click() {
    const std::string caption = coordDisplay_.Toggle();
    btnCoordDisplay_->setText(QString::fromStdString(caption));
    if (coordFieldSized_ && coordinatesShown) coordinatesShown(ReadOutAt(lastCursor_));
    return caption;
}

std::string CoordinateBar::CoordinateReadOut(Point3 p) {
    if (!coordFieldSized_) { // the first answer sizes the engine's field
        coordFieldSized_ = true;
        return std::string(kCoordinateFieldWidth, ' ');
    }
    return ReadOutAt(p);
}

std::string CoordinateBar::ReadOutAt(Point3 p) const {
    std::string readOut = coordDisplay_.PositionPart(p.x, p.y);
    if (!activeZ_.empty()) { // the level part: the active Z, or the model's level at the cursor
        const std::string& z = activeZ_;
        const double level = z == "DTM" ? (modelLevel ? modelLevel(p.x, p.y) : kNoLevel) : vb::Val(z);
        if (level != kNoLevel) readOut += "," + Fixed3(level);
    }
    return readOut;
}

// ---- the active Z ----

std::string CoordinateBar::SetActiveZ(const std::string& z) {
    std::string previous = activeZ_;
    activeZ_ = z;
    return previous;
}

double CoordinateBar::getActiveZ(double x, double y, std::string& zText) {
    const std::string word = Upper(zText);
    if (zText.empty()) return 0.0;
    if (word == "PROMPT") {
        const std::string answer = VN5::myInputBox("Enter Level", lastLevelText_, false);
        // An answer that is not wholly a number is no level: the pick is refused and waits on.
        if (const std::string fault = vb::CoordinateTextFault("level", answer); !fault.empty()) {
            if (levelRefused) levelRefused("Level refused: " + fault);
            return std::numeric_limits<double>::quiet_NaN();
        }
        lastLevelText_ = answer;
        return vb::Val(answer);
    }
    if (word != "DTM") {
        lastLevelText_ = zText;
        return vb::Val(zText);
    }
    if (!modelUsable_ || !modelUsable_()) {
        VN5::ShowMessage("No Model! Unable to compute Z");
        zText.clear();
        return kNoLevel;
    }
    const double level = modelLevel ? modelLevel(x, y) : kNoLevel;
    if (level != kNoLevel) lastLevelText_ = Fixed3(level);
    return level;
}

void CoordinateBar::ShowActiveZDialog() {
    std::string answer = activeZ_;
    if (vn::ui::IsHeadless()) {
        answer = vn::ui::AnswerQueue::Instance().Take("Active Z", "Level", activeZ_);
    } else {
        bool ok = false;
        answer = QInputDialog::getText(&parent_, "Active Z", "Level (a number, DTM or PROMPT)",
                                       QLineEdit::Normal, QString::fromStdString(activeZ_), &ok)
                     .toStdString();
        if (!ok) answer.clear();
    }
    if (!answer.empty() && AcceptableActiveZ(answer)) activeZ_ = answer;
}

} // namespace cad
