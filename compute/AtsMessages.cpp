#include "AtsMessages.h"

#include <algorithm>
#include <cctype>

namespace vn::compute {

namespace {

// The end byte is looked for from the 14th byte on (character 27).
constexpr std::size_t kFirstEndPosition = 26;
constexpr std::size_t kMessageLength = 30;

bool AllDecimal(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The end byte "04" at or after character 27, on a byte boundary.
std::size_t FindEnd(const std::string& buffer) {
    for (std::size_t at = kFirstEndPosition; at + 1 < buffer.size(); at += 2)
        if (buffer.compare(at, 2, "04") == 0) return at;
    return std::string::npos;
}

} // namespace

std::string MakeString(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

std::vector<AtsMeasurement> AtsReceiveBuffer::Receive(std::string_view bytes,
                                                      std::vector<std::string>& dropped) {
    buffer_ += MakeString(bytes);
    std::vector<AtsMeasurement> decoded;
    for (std::size_t end = FindEnd(buffer_); end != std::string::npos; end = FindEnd(buffer_)) {
        const std::string message = buffer_.substr(0, end + 2);
        if (message.size() != kMessageLength) {
            dropped.push_back("a message of " + std::to_string(message.size() / 2) +
                              " bytes (15 expected) was dropped with the receive buffer: " + buffer_);
            buffer_.clear();
            break;
        }
        buffer_.erase(0, end + 2);
        const std::string_view fields = std::string_view(message).substr(5, 21);
        if (!AllDecimal(fields)) {
            dropped.push_back("a message with a byte that is not packed decimal was dropped: " + message);
            continue;
        }
        decoded.push_back({message.substr(0, 5), std::stod(message.substr(5, 7)) / 1e6,
                           std::stod(message.substr(12, 7)) / 1e6,
                           std::stod(message.substr(19, 7)) / 1000.0});
    }
    return decoded;
}

} // namespace vn::compute
