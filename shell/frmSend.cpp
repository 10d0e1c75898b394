#include "frmSend.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::shell {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kBoundary = "----=_VarnelBundle_0001";

// A header value on one line.
std::string HeaderSafe(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

std::string QuotedName(std::string name) {
    for (char& c : name)
        if (c == '"' || c == '\\' || c == '\r' || c == '\n') c = '_';
    return "\"" + name + "\"";
}

// Base64 in lines of 76 characters.
std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int column = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned n =
            (unsigned(static_cast<unsigned char>(bytes[i])) << 16) |
            (i + 1 < bytes.size() ? unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0u) |
            (i + 2 < bytes.size() ? unsigned(static_cast<unsigned char>(bytes[i + 2])) : 0u);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
        if ((column += 4) == 76) {
            out += kCrLf;
            column = 0;
        }
    }
    if (column) out += kCrLf;
    return out;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    std::optional<std::string> read = vn::files::ReadWholeFile(Qivutils::ResolveFileName(path));
    if (!read) return false;
    bytes = std::move(*read);
    return true;
}

std::string MailDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::vector<std::string> FileList(const std::string& files) {
    std::vector<std::string> list;
    for (int i = 0;; ++i) {
        const std::string field = Qivutils::GetCommaField(i, files);
        if (field.empty()) break;
        list.push_back(field);
    }
    return list;
}

} // namespace

bool ComposeMessage(const MailMessage& message, std::string& eml, std::string& error) {
    std::ostringstream out;
    out << "To: " << HeaderSafe(message.to) << kCrLf << "Subject: " << HeaderSafe(message.subject) << kCrLf
        << "Date: " << MailDate() << kCrLf << "X-Unsent: 1" << kCrLf << "MIME-Version: 1.0" << kCrLf
        << "Content-Type: multipart/mixed; boundary=\"" << kBoundary << "\"" << kCrLf << kCrLf;
    out << "--" << kBoundary << kCrLf << "Content-Type: text/plain; charset=windows-1252" << kCrLf
        << "Content-Transfer-Encoding: 8bit" << kCrLf << kCrLf << message.body << kCrLf;
    for (const std::string& path : message.attachments) {
        std::string bytes;
        if (!ReadAll(path, bytes)) {
            error = path;
            return false;
        }
        const std::string name = QuotedName(Qivutils::GetFileName(path));
        out << "--" << kBoundary << kCrLf << "Content-Type: application/octet-stream; name=" << name << kCrLf
            << "Content-Disposition: attachment; filename=" << name << kCrLf
            << "Content-Transfer-Encoding: base64" << kCrLf << kCrLf << Base64(bytes);
    }
    out << "--" << kBoundary << "--" << kCrLf;
    eml = out.str();
    return true;
}

bool frmSend::EmailFile(const std::string& files, const std::string& sendTo, bool show) {
    return vn::Guarded("EmailFile", 396, [&] {
        MailMessage message;
        message.to = sendTo;
        message.attachments = FileList(files);
        message.subject =
            message.attachments.empty() ? std::string() : Qivutils::GetFileTitle(message.attachments.front());
        message.body = "Sent From Varnel Office\r ";
        if (show) message.body = (userInfo ? userInfo() : std::string()) + kCrLf + kCrLf + kSupportRequest;
        std::string eml, error;
        LastProblem.clear();
        if (!ComposeMessage(message, eml, error)) {
            VN5::ShowMessage("MAPI error Adding Attachment" + files);
            LastProblem = "the file " + error + " cannot be attached";
            return false;
        }
        const std::string folder = outbox.empty() ? vn::App().strMyData + "/Outbox" : outbox;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string path = Qivutils::GetUniqueFileName(
            folder + "/" + (message.subject.empty() ? std::string("message") : message.subject) + ".eml");
        std::string writeError;
        if (!Qivutils::ReplaceFileContents(path, eml, &writeError)) {
            VN5::ShowMessage("MAPI error Sending:" + writeError);
            LastProblem = writeError;
            return false;
        }
        LastBundle = path;
        if (feedback) feedback("Written: " + path);
        if (show && openBundle) openBundle(path);
        return true;
    });
}

} // namespace vn::shell
