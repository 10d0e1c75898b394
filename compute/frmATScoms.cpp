/*
 * Runs one session with the instrument inside btnStart_Click: open the port, send the command
 * lists, wait for the user, listen, then close down. Bytes heard while listening go to
 * EvaluateString, whose buffer turns them into measurements for the host. The flag stop_ ties the
 * steps together: it ends the waits and the listening, and only btnStart_Click clears it.
 */
#include "frmATScoms.h"

#include "core/AppFolders.h"
#include "core/ProgramLog.h"
#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/VnError.h"

#include <chrono>
#include <ctime>

namespace vn::compute {

namespace {

constexpr char kEndByte = '\x04';
constexpr int kPollMs = 20;

// Local wall-clock time in whole seconds, since tm holds no fraction: 10:15:30 gives 36000 + 900 +
// 30 = 36930.
double SecondsSinceMidnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

} // namespace

const std::vector<std::string> frmATScoms::kStartCommands = {
    "+++",    "?",    "ATS3=4",    "ATS51=1", "ATS52=1", "AT$$SYS=22", "ATS48=1",
    "AT$$C1", "ATH0", "AT$$RATK5", "ATD1",    "PV,17=4", "PV,20=4",    "PV,1=0"};
const std::vector<std::string> frmATScoms::kModeCommands = {"PV,8=2", "PV,6=2"};
const std::vector<std::string> frmATScoms::kCloseDownCommands = {
    "+++",    "ATS3=4", "ATS51=1",   "ATS52=1", "AT$$SYS=22", "ATS48=1",
    "AT$$C1", "ATH0",   "AT$$RATK5", "ATD1",    "PV,17=4"};

frmATScoms::frmATScoms(AtsPort& port, AtsLinkHost host) : port_(port), host_(std::move(host)) {}

void frmATScoms::yield() const {
    if (host_.yield) host_.yield();
}

// Refusing the first request lets the running loop see the flag and unwind before the window goes.
// If Stop() has already set the flag, even the first request is accepted.
bool frmATScoms::CanClose() {
    if (stop_) return true;
    stop_ = true;
    return false;
}

void frmATScoms::btnStart_Click() {
    // A flag left over from an earlier session would make SendString skip its replies and listen
    // return at once.
    stop_ = false;
    portLost = false;
    if (port_.IsOpen()) port_.Close();
    std::string error;
    if (!port_.Open(error)) {
        if (host_.message) host_.message("The instrument's port could not be opened: " + error);
        return;
    }
    // A stop during these commands does not skip the rest: they are still written, without waiting
    // for replies, and close-down follows.
    for (const std::string& command : kStartCommands) SendString(command);
    if (host_.wait) host_.wait(2000);
    for (const std::string& command : kModeCommands) SendString(command);
    if (host_.waitForContinue) host_.waitForContinue();
    SendString("HG,142=0");
    SendString("PV,30=3#K7RW");
    listen();
    if (host_.message) host_.message("closing down");
    sendCloseDown();
}

void frmATScoms::SendString(const std::string& command) {
    vn::Guarded("SendString", 1089, [&] {
        std::string reply;
        // Returns from the lambda only; a command that could not be written is not added to the
        // conversation.
        if (!port_.Write(command + kEndByte)) return;
        while (!stop_ && (reply.empty() || reply.back() != kEndByte)) {
            std::string bytes;
            if (!port_.Read(bytes, kPollMs)) break;
            reply += bytes;
            yield();
        }
        addconversation(command, reply);
    });
}

void frmATScoms::listen() {
    vn::Guarded("listen", 1083, [&] {
        while (!stop_) {
            yield();
            std::string bytes;
            if (!port_.Read(bytes, kPollMs)) {
                portLost = true;
                if (host_.message)
                    host_.message(
                        "The link to the instrument was lost; the points recorded so far are kept.");
                return;
            }
            // Nothing arrived within the poll time, which is not a failure; without this test each
            // idle poll would beep and redraw.
            if (bytes.empty()) continue;
            EvaluateString(bytes);
        }
    });
}

void frmATScoms::EvaluateString(std::string_view bytes) {
    vn::Guarded("EvaluateString", 1086, [&] {
        if (host_.beep) host_.beep();
        std::vector<std::string> dropped;
        const std::vector<AtsMeasurement> measurements = buffer_.Receive(bytes, dropped);
        AddtoConversation(buffer_.Text());
        for (const std::string& reason : dropped) {
            if (host_.beep) host_.beep();
            INIutils::WriteLog("EvaluateString: " + reason);
        }
        // One batch of bytes may complete several measurements: the host gets each one, while the
        // text boxes keep the last.
        for (const AtsMeasurement& m : measurements) {
            txtStatus = m.status;
            txtBuffer = Qivutils::RadToDMS(m.ha) + "    " + Qivutils::RadToDMS(m.va) + "     " +
                        Qivutils::Format3DP(m.sd) + "    " +
                        Qivutils::FormatDecimals(SecondsSinceMidnight(), 0);
            if (host_.newData) host_.newData(m);
        }
        // Needed here because AddtoConversation, unlike addconversation, does not signal the
        // change itself.
        if (host_.changed) host_.changed();
    });
}

void frmATScoms::sendCloseDown() {
    vn::Guarded("sendCloseDown", 1082, [&] {
        // Stopped, the sequence does not wait for replies: a silent instrument
        // cannot hold the close-down.
        if (port_.IsOpen()) {
            // After a stop the flag is still set, so each command is written and logged with an
            // empty reply.
            SendString("PV,0");
            if (host_.wait) host_.wait(1000);
            for (const std::string& command : kCloseDownCommands) SendString(command);
            port_.Close();
        }
    });
}

void frmATScoms::addconversation(const std::string& command, const std::string& reply) {
    txtConversation += ">>>" + command + "\r\n<<<" + reply + "\r\n";
    if (host_.changed) host_.changed();
}

void frmATScoms::AddtoConversation(const std::string& text) {
    txtConversation += text + "\r\n";
}

} // namespace vn::compute
