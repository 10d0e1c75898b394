#pragma once
// The automatic total station's measurement messages. The instrument sends 15
// bytes of packed decimal digits ending in the byte 04; written as two upper-case
// hexadecimal digits a byte they read as decimal digits (1-based characters):
//   1-5 status, 6-12 horizontal angle (radians x 1 000 000), 13-19 zenith angle
//   (radians x 1 000 000), 20-26 slope distance (mm), 27-28 not read, 29-30 "04".
// Bytes arrive in any pieces: the receive buffer joins them and decodes each
// message once its end byte has arrived.
#include <string>
#include <string_view>
#include <vector>

namespace vn::compute {

struct AtsMeasurement {
    std::string status;
    double ha = 0; // radians
    double va = 0; // zenith, radians
    double sd = 0; // metres
};

// Two upper-case hexadecimal digits a byte.
std::string MakeString(std::string_view bytes);

class AtsReceiveBuffer {
public:
    // Appends the bytes and decodes every message they complete, in order. A
    // message of the wrong length discards the whole buffer; one whose number
    // fields hold a digit that is not decimal is dropped. Each drop adds a line
    // naming why to `dropped`.
    std::vector<AtsMeasurement> Receive(std::string_view bytes, std::vector<std::string>& dropped);
    // The received text not yet decoded (hexadecimal digits).
    const std::string& Text() const { return buffer_; }
    void Clear() { buffer_.clear(); }

private:
    std::string buffer_;
};

} // namespace vn::compute
