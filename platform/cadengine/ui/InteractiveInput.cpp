#include "InteractiveInput.h"

#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"

#include <QEventLoop>

namespace cadengine {

InteractiveInput::~InteractiveInput() {
    EndInput();
}

InputResult InteractiveInput::GetPoint(const std::string& prompt) {
    return Wait(RubberKind::None, {}, prompt);
}

InputResult InteractiveInput::GetPointFrom(Point3 base, const std::string& prompt) {
    return Wait(RubberKind::Line, base, prompt);
}

InputResult InteractiveInput::GetCorner(Point3 base, const std::string& prompt) {
    return Wait(RubberKind::Rectangle, base, prompt);
}

InputResult InteractiveInput::GetDistance(Point3 base, const std::string& prompt) {
    InputResult r = Wait(RubberKind::Line, base, prompt);
    if (r.Picked()) r.distance = PlanDistance(base, r.point);
    return r;
}

InputResult InteractiveInput::TurnView(const std::string& prompt) {
    if (vn::ui::IsHeadless()) return {InputExit::Cancelled, {}, 0.0}; // no one to turn it
    turning_ = true;
    const InputResult r = Wait(RubberKind::None, {}, prompt);
    turning_ = false;
    return r;
}

InputResult InteractiveInput::Wait(RubberKind rubber, Point3 base, const std::string& prompt) {
    if (vn::ui::IsHeadless()) {
        vn::ui::Pick pick;
        if (!vn::ui::PickQueue::Instance().Take(prompt, pick)) return {InputExit::Cancelled, {}, 0.0};
        return {InputExit::Picked, {pick.x, pick.y, pick.z}, 0.0};
    }
    if (loop_) EndInput(); // one input at a time: a new one ends the old
    QEventLoop loop;
    loop_ = &loop;
    rubber_ = rubber;
    base_ = base;
    prompt_ = prompt;
    result_ = {};
    ++waits_;
    if (changed) changed();
    // Posted: it runs once the loop runs, where a quit ends the wait (one
    // called before exec would be lost).
    if (began)
        QMetaObject::invokeMethod(
            &loop,
            [this] {
                if (began) began();
            },
            Qt::QueuedConnection);
    loop.exec();
    loop_ = nullptr;
    if (changed) changed();
    return result_;
}

void InteractiveInput::Finish(InputExit exit, Point3 p) {
    if (!loop_) return;
    result_.exit = exit;
    result_.point = p;
    loop_->quit();
}

void InteractiveInput::EndInput() {
    Finish(InputExit::EndedOutside, {});
}

void InteractiveInput::SupplyPoint(Point3 p) {
    Finish(InputExit::Picked, p);
}

bool InteractiveInput::OnClick(int button, Point3 p) {
    if (!loop_) return false;
    if (button == 1 && turning_) return true; // the drag that turns the view
    if (button == 1)
        Finish(InputExit::Picked, p);
    else if (button == 2)
        Finish(InputExit::RightButton, {});
    return true;
}

bool InteractiveInput::OnKey(int key) {
    if (!loop_) return false;
    if (turning_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Finish(InputExit::Picked, {});
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        Finish(InputExit::Cancelled, {});
        return true;
    case Qt::Key_Space:
        Finish(InputExit::SpaceKey, {});
        return true;
    case Qt::Key_Backspace:
        Finish(InputExit::BackspaceKey, {});
        return true;
    case Qt::Key_A:
        Finish(InputExit::KeyA, {});
        return true;
    default:
        return false;
    }
}

} // namespace cadengine
