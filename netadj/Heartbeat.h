// The run's turns for its caller. A caller on a window's thread lets the
// window paint while the run works (RunSinks::alive); the long loops of the run
// (the passes over the data file, the listing, the factorisation) call Heartbeat(),
// which hands every kBeatsPerTurn-th call to the sink registered for the calling
// thread. Work beside the run on threads of its own has no sink and calls none.
#pragma once

#include <functional>

namespace Netadj {

// Registers the sink for the calling thread while it lives (an empty sink: none).
class HeartbeatScope {
public:
    explicit HeartbeatScope(const std::function<void()>& sink);
    ~HeartbeatScope();
    HeartbeatScope(const HeartbeatScope&) = delete;
    HeartbeatScope& operator=(const HeartbeatScope&) = delete;

private:
    const std::function<void()>* outer_;
};

// A step of a long loop: every kBeatsPerTurn-th call reaches the sink.
void Heartbeat();
// The sink at once (a wait between steps).
void HeartbeatNow();

} // namespace Netadj
