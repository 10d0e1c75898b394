#pragma once
// The serial link to the automatic total station: it configures the instrument's
// radio link and measurement mode by text commands, each ended by the byte 4 and
// answered by a reply ending in 4, then listens to the measurement messages
// (AtsMessages.h) and hands each one on as polar observations.
//
// Every wait polls the port and yields to the user interface, so a "Q" key or a
// close request (Stop) still arrives; either ends the wait.
#include <functional>
#include <string>
#include <vector>

#include "AtsMessages.h"

namespace vn::compute {

// The port the link talks through ("9600,N,8,1"; QtSerialPort on screen, a
// scripted port in tests).
class AtsPort {
public:
    virtual ~AtsPort() = default;
    // False with the reason when the port cannot be opened.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Waits up to waitMs for input and takes all that arrived (possibly nothing);
    // false when the port failed (unplugged, closed by the system).
    virtual bool Read(std::string& bytes, int waitMs) = 0;
};

struct AtsLinkHost {
    std::function<void(const AtsMeasurement&)> newData; // frmATS.NewATSdata with isRaw true
    std::function<void()> yield;                        // lets the user interface run
    std::function<void(int ms)> wait;                   // a pause that yields
    std::function<void()> waitForContinue;              // "Continue" shown until pressed
    std::function<void()> beep;
    std::function<void(const std::string&)> message; // a message box
    std::function<void()> changed;                   // the text boxes changed
};

class frmATScoms {
public:
    static constexpr const char* kSettings = "9600,N,8,1";
    static const std::vector<std::string> kStartCommands;
    static const std::vector<std::string> kModeCommands;
    static const std::vector<std::string> kCloseDownCommands;

    frmATScoms(AtsPort& port, AtsLinkHost host);

    // "Start": configure, pause for "Continue", listen until stopped, close down.
    void btnStart_Click();
    // Sends a command and the byte 4; collects the reply up to the byte 4.
    void SendString(const std::string& command);
    // Listens until the stop flag is set or the port fails.
    void listen();
    // Decodes what the bytes complete; each measurement goes to the host.
    void EvaluateString(std::string_view bytes);
    void sendCloseDown();
    // The "Q" key or a close request: ends the current wait. A first close request
    // is refused (CanClose false) and sets the flag; the next one closes.
    void Stop() { stop_ = true; }
    bool CanClose();
    bool Stopped() const { return stop_; }

    std::string txtConversation, txtBuffer, txtStatus;
    // Set when the port failed while listening.
    bool portLost = false;

private:
    void addconversation(const std::string& command, const std::string& reply);
    void AddtoConversation(const std::string& text);
    void yield() const;

    AtsPort& port_;
    AtsLinkHost host_;
    AtsReceiveBuffer buffer_;
    bool stop_ = false;
};

} // namespace vn::compute
