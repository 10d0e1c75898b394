/*
 * Passes read progress to the newest listener on the calling thread: constructing one makes it
 * current and destroying it brings back the one it displaced, so nested listeners must end in
 * reverse order.
 */
#include "ReadProgress.h"

namespace cadengine {

namespace {

// The listener of this thread's read (files are read on the thread that asked).
thread_local ReadProgressListener* current = nullptr;
thread_local std::function<void(double)>* currentCall = nullptr;
thread_local double lastReported = -1.0;

} // namespace

ReadProgressListener::ReadProgressListener(std::function<void(double)> listener)
    : listener_(std::move(listener)), outer_(current) {
    current = this;
    currentCall = &listener_;
    lastReported = -1.0;
}

ReadProgressListener::~ReadProgressListener() {
    current = outer_;
    currentCall = outer_ ? &outer_->listener_ : nullptr;
}

void ReportReadProgress(std::size_t done, std::size_t total, double from, double to) {
    if (!currentCall || total == 0) return;
    const double fraction = from + (to - from) * (static_cast<double>(done) / static_cast<double>(total));
    // A fraction lower than the last one passes too; 0.500 right after 0.495 is dropped.
    if (fraction - lastReported < 0.01 && fraction >= lastReported) return;
    lastReported = fraction;
    (*currentCall)(fraction);
}

} // namespace cadengine
