#include "Heartbeat.h"

namespace Netadj {

namespace {

// Enough steps that a beat costs nothing beside them, few enough that a beat
// comes every few milliseconds.
constexpr unsigned kBeatsPerTurn = 64;

thread_local const std::function<void()>* sink = nullptr;
thread_local unsigned steps = 0;

} // namespace

HeartbeatScope::HeartbeatScope(const std::function<void()>& beat) : outer_(sink) {
    sink = beat ? &beat : nullptr;
}

HeartbeatScope::~HeartbeatScope() {
    sink = outer_;
}

void Heartbeat() {
    if (sink && ++steps % kBeatsPerTurn == 0) (*sink)();
}

void HeartbeatNow() {
    if (sink) (*sink)();
}

} // namespace Netadj
