#include "SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vn::shell {

namespace {

// A value of "key=value" in a bus address's comma list; "" when absent.
std::string AddressValue(const std::string& entry, const std::string& key) {
    const std::size_t colon = entry.find(':');
    std::stringstream fields(entry.substr(colon == std::string::npos ? entry.size() : colon + 1));
    for (std::string field; std::getline(fields, field, ',');)
        if (field.rfind(key + "=", 0) == 0) return field.substr(key.size() + 1);
    return {};
}

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool Ready(int fd, short events, std::chrono::milliseconds limit) {
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, static_cast<int>(limit.count())) == 1 && (watched.revents & events);
}

// The bus's first answer ("OK ...", "REJECTED ...") to the start of the
// authentication a client sends first.
bool UnixBusAnswers(const std::string& path, bool abstract, std::chrono::milliseconds limit) {
    Socket bus;
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (bus.fd() < 0 || path.empty() || path.size() + offset >= sizeof(at.sun_path)) return false;
    std::memcpy(at.sun_path + offset, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (::connect(bus.fd(), reinterpret_cast<const sockaddr*>(&at), length) != 0 &&
        (errno != EINPROGRESS || !Ready(bus.fd(), POLLOUT, limit)))
        return false;
    std::string uid;
    for (const char digit : std::to_string(::getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        uid += hex;
    }
    const std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
    if (::send(bus.fd(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        return false;
    char reply[64];
    return Ready(bus.fd(), POLLIN, limit) && ::recv(bus.fd(), reply, sizeof reply, 0) > 0;
}

} // namespace

bool SessionBusAnswers(const std::string& address, std::chrono::milliseconds limit) {
    std::stringstream entries(address);
    for (std::string entry; std::getline(entries, entry, ';');) {
        if (entry.rfind("unix:", 0) != 0) return true; // another transport: the bus library's own affair
        const std::string path = AddressValue(entry, "path");
        const std::string abstract = AddressValue(entry, "abstract");
        if (!path.empty() && UnixBusAnswers(path, false, limit)) return true;
        if (!abstract.empty() && UnixBusAnswers(abstract, true, limit)) return true;
    }
    return false;
}

std::string KeepStartFromWaitingOnTheSessionBus(std::chrono::milliseconds limit) {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string address = named ? named : "";
    // Unnamed, the bus library takes the user's bus in the runtime folder, else launches one.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (address.empty() && runtime && *runtime) address = std::string("unix:path=") + runtime + "/bus";
    std::string why;
    if (address.empty())
        why = "no session bus is named";
    else if (address != "disabled:" && !SessionBusAnswers(address, limit))
        why = "the session bus " + address + " does not answer";
    if (!why.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return why;
}

} // namespace vn::shell
