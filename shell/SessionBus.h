#pragma once
// The desktop's session bus, asked once before the window toolkit starts.
// The toolkit's accessibility bridge connects to the session bus at the first
// widget and waits for its answer without a time limit: a bus that is named
// but does not answer (a stale session, a hung daemon) held the start-up
// before the library question for most of a minute, and with no bus named at
// all the bus library first tries to launch one of its own. The program itself
// needs no bus: unless the named one answers within a short limit, the
// program runs without it.
#include <chrono>
#include <string>

namespace vn::shell {

// Whether a bus address ("unix:path=...", "unix:abstract=...", several
// joined by ";") answers a connection's first words within the limit.
// Addresses of other transports are taken to answer.
bool SessionBusAnswers(const std::string& address, std::chrono::milliseconds limit);

// Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" when no bus is named (nor the
// user's bus in XDG_RUNTIME_DIR there) or the bus does not answer; the
// reason, or "" when the bus answered.
std::string KeepStartFromWaitingOnTheSessionBus(std::chrono::milliseconds limit = std::chrono::seconds(2));

} // namespace vn::shell
