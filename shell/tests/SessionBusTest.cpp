// The session bus asked before the window toolkit starts: a bus that answers
// is kept; one that is silent, missing or not named is not waited for.
#include "shell/SessionBus.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A listening socket at the path; with answer set it replies to a client's
// first words as a bus does, else it reads them and stays silent.
class FakeBus {
public:
    FakeBus(const std::string& path, bool answer) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(::listen(fd_, 1), 0);
        server_ = std::thread([this, answer] {
            for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0; ::close(client)) {
                char words[128];
                if (::recv(client, words, sizeof words, 0) > 0 && answer) {
                    const char ok[] = "OK 1234deadbeef\r\n";
                    ::send(client, ok, sizeof ok - 1, MSG_NOSIGNAL);
                }
            }
        });
    }
    ~FakeBus() {
        ::shutdown(fd_, SHUT_RDWR);
        server_.join();
        ::close(fd_);
    }

private:
    int fd_;
    std::thread server_;
};

TEST(SessionBus, OnlyABusThatAnswersIsWaitedFor) {
    vn::test::TempFolder folder;
    const std::string answering = folder.path().string() + "/answering";
    const std::string silent = folder.path().string() + "/silent";
    FakeBus bus(answering, true), hung(silent, false);
    struct Case {
        std::string address;
        bool answers;
    } cases[] = {
        {"unix:path=" + answering, true},
        {"unix:path=" + silent, false},
        {"unix:path=" + folder.path().string() + "/none", false},
        {"unix:path=" + folder.path().string() + "/none;unix:path=" + answering + ",guid=1", true},
        {"tcp:host=localhost,port=1", true}, // another transport is left to the bus library
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(vn::shell::SessionBusAnswers(c.address, 200ms), c.answers) << c.address;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << c.address;
    }
}

TEST(SessionBus, AnUnnamedOrSilentBusIsSwitchedOff) {
    vn::test::TempFolder folder;
    const std::string silent = folder.path().string() + "/silent";
    FakeBus hung(silent, false);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = runtime ? runtime : "";
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keptBus = bus ? bus : "";
    ::setenv("XDG_RUNTIME_DIR", folder.path().string().c_str(), 1); // no "bus" in it
    for (const std::string& named : {std::string(), "unix:path=" + silent}) {
        if (named.empty())
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            ::setenv("DBUS_SESSION_BUS_ADDRESS", named.c_str(), 1);
        EXPECT_NE(vn::shell::KeepStartFromWaitingOnTheSessionBus(200ms), "") << named;
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:") << named;
    }
    if (keptBus.empty())
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        ::setenv("DBUS_SESSION_BUS_ADDRESS", keptBus.c_str(), 1);
    if (keptRuntime.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

} // namespace
