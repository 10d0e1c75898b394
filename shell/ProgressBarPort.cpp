/*
 * Each Start needs its own Finish; only the innermost operation moves the bar, while those around
 * it keep their last position.
 */
#include "ProgressBarPort.h"

#include "core/hosts/CadProgressPort.h"

void CadProgressBar::Start(const std::string& caption, double items) {
    if (open_.empty()) Working(true);
    // A count of zero or less becomes 1, keeping the maximum positive.
    open_.push_back({caption, items > 0.0 ? items : 1.0, 0.0});
    ShowCaption(caption);
    cad_.ProgressBarMax(open_.back().items);
    KeepAlive();
}

void CadProgressBar::Step(double item) {
    if (open_.empty() || item <= 0.0) return; // 0 would end the bar
    open_.back().at = item;
    cad_.ProgressBarPercent(item);
    KeepAlive();
}

void CadProgressBar::Finish() {
    if (open_.empty()) return;
    open_.pop_back();
    if (open_.empty()) {
        ShowCaption("");
        cad_.ProgressBarPercent(0);
        Working(false);
        return;
    }
    const Operation& outer = open_.back();
    ShowCaption(outer.caption);
    cad_.ProgressBarMax(outer.items);
    // An outer operation not yet stepped is at 0, which would end the bar.
    if (outer.at > 0.0) cad_.ProgressBarPercent(outer.at);
}
