#include "FieldChecks.h"

#include <fstream>

#include "ReaderWarnings.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

namespace importer {

bool IsNumberText(std::string_view text) {
    return vb::ParseNumber(text).has_value();
}

bool RequireNumber(ImportContext& ctx, int row, std::string_view name, std::string_view text) {
    if (IsNumberText(text)) return true;
    const std::string what = vb::Trim(text).empty() ? "no " + std::string(name)
                                                    : "the " + std::string(name) + " " + Quoted(text) + " " +
                                                          vb::NumberFault(text);
    WarnAtRow(ctx, row, what + "; the line is left out");
    return false;
}

void OptionalNumber(ImportContext& ctx, int row, std::string_view name, std::string& text) {
    if (vb::Trim(text).empty() || IsNumberText(text)) return;
    WarnAtRow(ctx, row,
              "the " + std::string(name) + " " + Quoted(text) + " " + vb::NumberFault(text) +
                  "; it is left out");
    text.clear();
}

bool RequireName(ImportContext& ctx, int row, std::string_view name, std::string_view text) {
    if (!vb::Trim(text).empty()) return true;
    WarnAtRow(ctx, row, "no " + std::string(name) + "; the line is left out");
    return false;
}

std::string FileTail(const std::string& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    const std::streamoff from =
        size > static_cast<std::streamoff>(most) ? size - static_cast<std::streamoff>(most) : 0;
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return tail;
}

bool EndsInsideALine(const std::string& path) {
    const std::string tail = FileTail(path, 1);
    return !tail.empty() && !vb::EndsWithLineEnd(tail);
}

void NameOverlongLine(ImportContext& ctx, int row, std::string_view line) {
    if (line.size() > kLongestRecordLine)
        WarnAtRow(ctx, row,
                  "the line is " + std::to_string(line.size()) +
                      " characters long, no record; it is left out");
}

} // namespace importer
