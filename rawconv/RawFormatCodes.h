// The raw format codes: which converter, in which mode, serves each code from -9 to 66.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rawwords/ReaderFileKinds.h"

namespace rawconv {

struct RawFormatCode {
    int code;
    std::string_view converter; // the name a converter registers under
    int mode;                   // handed to the converter in its context
    bool readsBinary = false;   // its input is no text (a binary TML file)
    // The format families it reads whole (rawwords::family).
    std::array<std::string_view, 3> families = {};
};

// The codes that read a family, in code order.
std::vector<int> CodesReading(std::string_view family);

// The code's row, or nullptr for a code without a converter (0 and every code outside
// -9 to 66).
const RawFormatCode* FindRawFormatCode(int code);
std::span<const RawFormatCode> AllRawFormatCodes();

// The files a code reads, as the reader's file declares them beside its converter:
//   RAWCONV_REGISTER_FILES(4, "SDR", "sdr", LooksLikeSdr);
// the name the open dialog shows, the extensions the code is the default reader of
// and, where the format shows in its first bytes, a rule that tells it. A code that
// reads no file of a customary extension declares nothing.
struct CodeFiles {
    const char* name = "";
    const char* extensions = "";
    rawwords::SniffRule sniff = nullptr;
};

// Makes a code's files known; returns true so it can set a static.
bool RegisterCodeFiles(int code, CodeFiles files);
// The files of every code that declared them, in code order.
std::vector<rawwords::FileKind> RegisteredCodeFiles();
// Whether a file's first bytes are in the code's format; nothing when the code
// declared no first-bytes rule.
std::optional<bool> CodeLooksLike(int code, std::string_view head);

} // namespace rawconv

#define RAWCONV_REGISTER_FILES(code, ...)                                                                    \
    [[maybe_unused]] static const bool rawconvFilesRegistered_##code =                                       \
        ::rawconv::RegisterCodeFiles(code, ::rawconv::CodeFiles{__VA_ARGS__})
