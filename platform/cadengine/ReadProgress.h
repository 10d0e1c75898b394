#pragma once
// How far the reading of a drawing file has got, for the progress bar of the
// window that opens it. Whoever opens a file installs a listener for the
// duration of the read; the readers report the fraction of the file they have
// worked through. The native writer reports the same way, so a save can move a
// bar too. Without a listener reporting costs one test.
#include <cstddef>
#include <functional>

namespace cadengine {

class ReadProgressListener {
public:
    // fraction runs from 0 to 1; it is reported about every hundredth.
    explicit ReadProgressListener(std::function<void(double fraction)> listener);
    ~ReadProgressListener();
    ReadProgressListener(const ReadProgressListener&) = delete;
    ReadProgressListener& operator=(const ReadProgressListener&) = delete;

private:
    std::function<void(double)> listener_;
    ReadProgressListener* outer_;
};

// A reader's report: done of total units (bytes), the whole read spread over
// [from, to] of the bar (a reader that passes over the file twice reports each
// pass over half of it).
void ReportReadProgress(std::size_t done, std::size_t total, double from = 0.0, double to = 1.0);

} // namespace cadengine
