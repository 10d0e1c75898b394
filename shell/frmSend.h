#pragma once
// Sending files by e-mail. There is no mail system the program could drive on
// this platform, so the message is written as a bundle instead: an Internet
// message file (.eml, RFC 5322 with MIME attachments, marked unsent) in the
// data root's "Outbox" folder, which the desktop's mail program opens as a
// draft ready to send. On screen the user is offered to open it at once;
// headless the bundle's path is recorded in the feedback.
//
// Header fields come from file names and settings, so carriage returns and
// line feeds are taken out of them (no header can be injected), and attachment
// names lose their quotes.
#include <functional>
#include <string>
#include <vector>

namespace vn::shell {

// The maker's support address (the error box names the same one).
inline constexpr const char* kSupportAddress = "support@orlith-varnel.example";
inline constexpr const char* kSupportRequest =
    "Please give as much extra information as possible to enable us to recreate the problem you are "
    "experiencing";

struct MailMessage {
    std::string to;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments; // paths
};

// The message as an .eml text; false with the unreadable attachment in error.
bool ComposeMessage(const MailMessage& message, std::string& eml, std::string& error);

class frmSend {
public:
    static constexpr const char* kCaption = "Send To e-Mail / Sync";

    // The version lines of the program (the body of a support message).
    std::function<std::string()> userInfo;
    // Opens the written bundle with the desktop's mail handler (on screen).
    std::function<void(const std::string& path)> openBundle;
    std::function<void(const std::string& line)> feedback;
    // Where bundles go (default <data root>/Outbox).
    std::string outbox;

    // Files: a comma list of paths (up to the first empty field); the subject is
    // the first file's title. With show the body asks for details of the
    // problem and the bundle is offered for opening. True when the bundle was
    // written; a file that cannot be attached writes nothing. Error 396.
    bool EmailFile(const std::string& files, const std::string& sendTo, bool show);
    // The path of the last bundle written.
    std::string LastBundle;
    // Why the last bundle was not written ("" after one that was).
    std::string LastProblem;
};

} // namespace vn::shell
