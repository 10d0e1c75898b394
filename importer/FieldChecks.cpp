#include "FieldChecks.h"

#include "ReaderWarnings.h"
#include "VbNumber.h"
#include "VbNumberFields.h"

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

} // namespace importer
