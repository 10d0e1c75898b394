#pragma once
// The FRG road design file as text: sections "[H..." (horizontal elements), "[V..."
// (vertical elements) and "[B..." (template rows), comma-separated data rows that
// begin with a digit. The whole file is parsed and checked before any element file
// is written, so a bad row leaves no half-made design behind.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "CodeTable.h"
#include "ElementFiles.h"
#include "ElementRecords.h"

namespace ROADSLib {

struct FrgDesign {
    std::vector<HrzRecord> horizontal; // always closed by an end record when not empty
    std::vector<VrtRecord> vertical;
    // Template records by file: index kind - 1 on the left, kTemplateKinds + kind - 1 on the right.
    std::array<std::vector<TemplateRecord>, 2 * kTemplateKinds> templates;
    CodeTable codes;
};

// What is wrong with an FRG file, and where.
struct FrgError {
    int line = 0;  // counted from 1
    int field = 0; // counted from 1
    std::string fieldName;
    std::string reason;
};

std::variant<FrgDesign, FrgError> ParseFrg(std::string_view text);
// "<path>: line 4, field 8 (radius or RL): ..."
std::string DescribeFrgError(const std::string& path, const FrgError& error);

// A packed DDD.MMSS bearing (optionally followed by decimals of seconds) in
// degrees; nullopt when its minutes or seconds reach 60 or it is a million or more.
std::optional<double> PackedBearingDegrees(double packed);

} // namespace ROADSLib
