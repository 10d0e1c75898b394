#include "ProgressSteps.h"

#include "core/hosts/ProgressPort.h"

namespace vn {

namespace {
ProgressPort* bar = nullptr;
}

ProgressPort* ProgressBar() {
    return bar;
}

void SetProgressBar(ProgressPort* port) {
    bar = port;
}

void KeepWindowAlive() {
    if (bar) bar->KeepAlive();
}

ProgressSteps::ProgressSteps(const std::string& caption, double items)
    : ProgressSteps(ProgressBar(), caption, items) {}

ProgressSteps::ProgressSteps(ProgressPort* port, const std::string& caption, double items)
    : port_(port), items_(items) {
    if (port_) port_->Start(caption, items_);
}

ProgressSteps::~ProgressSteps() {
    if (port_) port_->Finish();
}

void ProgressSteps::Step(double item) const {
    if (port_) port_->Step(item);
}

void ProgressSteps::KeepAlive() const {
    if (port_) port_->KeepAlive();
}

} // namespace vn
