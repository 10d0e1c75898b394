// Codes -9 and -5: the binary TML file, a text behind a 32-byte header with every byte
// offset by a rolling value, and back.
//
// The offset starts at kOffsetStart, goes down by one after every byte that is not a
// line break, and goes back to kOffsetStart when it reaches kOffsetFloor and at every
// line break. A line break is one byte, the encoding of LF.
#include <array>
#include <cstring>
#include <string>

#include "rawconv/RawConverter.h"

namespace rawconv {

namespace {

constexpr std::string_view kMagic = "Binary TML Ver 1.0";
constexpr std::size_t kHeaderSize = 32;
constexpr unsigned char kOffsetStart = 0x5A;
constexpr unsigned char kOffsetFloor = 0x1A;
constexpr std::size_t kBlock = 1 << 16;

class RollingOffset {
public:
    unsigned char Value() const { return value_; }
    void Step() {
        if (--value_ == kOffsetFloor) value_ = kOffsetStart;
    }
    void Restart() { value_ = kOffsetStart; }

private:
    unsigned char value_ = kOffsetStart;
};

// Calls f for each input byte, read in blocks.
template <typename F> void ForEachByte(RawInput& input, F f) {
    std::array<char, kBlock> block;
    for (std::size_t n; (n = input.Read(block.data(), block.size())) > 0;)
        for (std::size_t i = 0; i < n; ++i) f(static_cast<unsigned char>(block[i]));
}

} // namespace

bool EncodeBinaryTml(ConverterContext& context) {
    RawOutput& output = context.output;
    output.Write(kMagic);
    output.Write(std::string(kHeaderSize - kMagic.size(), '\0'));
    RollingOffset offset;
    std::string encoded;
    encoded.reserve(kBlock);
    bool afterCr = false;
    ForEachByte(context.input, [&](unsigned char b) {
        // CR LF, a lone CR and a lone LF are each one line break.
        const bool lfOfCrLf = afterCr && b == '\n';
        afterCr = b == '\r';
        if (lfOfCrLf) return;
        if (b == '\r' || b == '\n') {
            encoded += static_cast<char>(static_cast<unsigned char>('\n' - offset.Value()));
            offset.Restart();
        } else {
            encoded += static_cast<char>(static_cast<unsigned char>(b - offset.Value()));
            offset.Step();
        }
        if (encoded.size() >= kBlock) {
            output.Write(encoded);
            encoded.clear();
        }
    });
    output.Write(encoded);
    return true;
}

bool DecodeBinaryTml(ConverterContext& context) {
    char header[kHeaderSize] = {};
    const std::size_t got = context.input.Read(header, kHeaderSize);
    if (got < kMagic.size() || std::string_view(header, kMagic.size()) != kMagic) {
        context.notes.Add("<" + context.input.Path() + "> is no binary TML file: it does not begin \"" +
                          std::string(kMagic) + "\"");
        context.output.Discard(); // an earlier file of the output's name stays as it was
        return false;
    }
    RawOutput& output = context.output;
    RollingOffset offset;
    std::string decoded;
    decoded.reserve(kBlock + 1);
    ForEachByte(context.input, [&](unsigned char e) {
        const auto b = static_cast<unsigned char>(e + offset.Value());
        offset.Step();
        if (b == '\n') {
            decoded += "\r\n";
            offset.Restart();
        } else {
            decoded += static_cast<char>(b);
        }
        if (decoded.size() >= kBlock) {
            output.Write(decoded);
            decoded.clear();
        }
    });
    output.Write(decoded);
    return true;
}

RAWCONV_REGISTER(EncodeBinaryTml);
RAWCONV_REGISTER(DecodeBinaryTml);

} // namespace rawconv
