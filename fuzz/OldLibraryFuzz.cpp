// The previous version's library set: text styles, annotation sets, features,
// symbols and field codes, each from the same input. A line that cannot be read
// is left out and named; the sound ones are kept.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "exchange/OldLibraryFormats.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = 0; at <= bytes.size(); ++at) {
        if (at == bytes.size() || bytes[at] == '\n') {
            std::string line(bytes.substr(start, at - start));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            start = at + 1;
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    using namespace vn::exchange::oldlib;
    const auto bytes = fuzz::Bytes(data, size);
    const std::vector<std::string> lines = Lines(bytes);
    DroppedNotes notes;
    const size_t kept = ReadTextStyles(lines, "style.fnt", notes).size() +
                        ReadAnnotationSets(lines, "style.fan", notes).size() +
                        ReadFeatures(lines, "style.txt", notes).size() +
                        ReadFieldCodes(lines, "tempraw.fbs", notes).size();
    (void)kept;
    for (const std::string& note : notes.lines) fuzz::Check(!note.empty(), "a dropped line without a note");
    for (const OldSymbol& symbol : ReadSymbols(bytes, "style.wsf", notes)) (void)IsDotSymbol(symbol);
    for (const std::string& line : lines) (void)ConvertFieldTokens(line);
    return 0;
}
