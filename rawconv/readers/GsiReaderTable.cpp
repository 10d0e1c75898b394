// The GSI reader table: one row per raw format code of the GSI family, each telling the
// frame (GsiFrame.h) its width, trim, record test, marks and rules. Each row registers
// under its name as a converter of its own.
#include <array>
#include <utility>

#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/GsiRules.h"
#include "rawwords/GsiWord.h"

namespace rawconv {

namespace {

using enum GsiTrim;
using enum GsiRecordTest;

// Measurement lines that only carry the point and its measurements.
constexpr GsiStep kPointShot[] = {{11, "5="}, {21, "7="}, {22, "8="}, {31, "9="}};
constexpr GsiStep kReferenceShot[] = {{11, "62="}, {21, "7="}, {22, "8="}, {31, "9="}};
constexpr GsiStep kCodedShot[] = {{11, "5="}, {71, "4="}, {87, "6="}, {21, "7="}, {22, "8="}, {31, "9="}};

constexpr GsiReaderRow Row(std::string_view name, int width, GsiTrim trim, GsiRecordTest test) {
    return {name, width, trim, test};
}

constexpr GsiReaderRow WithRules(GsiReaderRow row, GsiRule onRecord, GsiRule onBlock = nullptr,
                                 GsiRule onEnd = nullptr) {
    row.onRecord = onRecord;
    row.onBlock = onBlock;
    row.onEnd = onEnd;
    return row;
}

constexpr GsiReaderRow WithSteps(GsiReaderRow row, std::span<const GsiStep> steps, GsiRule onBlock) {
    row.shotSteps = steps;
    row.onBlock = onBlock;
    return row;
}

constexpr GsiReaderRow WithCode(GsiReaderRow row, int codeWord, std::string_view referenceMark) {
    row.codeWord = codeWord;
    row.referenceMark = referenceMark;
    return row;
}

constexpr GsiReaderRow WithMarks(GsiReaderRow row, std::array<std::string_view, 3> marks) {
    row.marks = marks;
    return row;
}

constexpr GsiReaderRow WithStart(GsiReaderRow row, void (*onStart)(GsiReading&)) {
    row.onStart = onStart;
    return row;
}

constexpr std::array kGsiReaders{
    // Every line a record.
    WithCode(WithRules(Row("ConvertGsi8", 8, LeadingStars, EveryLine), GroupARecord), 73, "RO"),
    WithCode(WithRules(Row("ConvertGsi38", 8, LeadingStars, EveryLine), Gsi38Record), 71, "STN"),
    WithCode(WithRules(Row("ConvertGsi61", 16, LeadingStars, EveryLine), Gsi61Record), 71, "STN"),
    WithCode(WithRules(Row("ConvertGsi5", 16, LeadingStars, EveryLine), Gsi5Record), 71, "STN"),
    WithCode(WithRules(Row("ConvertGsi40", 16, LeadingStars, EveryLine), Gsi40Record), 71, "STN"),
    WithCode(WithRules(Row("ConvertGsi43", 16, LeadingStars, FirstCharacter), Gsi43Record, Gsi43Block), 71,
             "RO"),
    WithRules(Row("ConvertGsi63", 16, LeadingStars, FirstCharacter), Gsi63Record, Gsi63Block),
    WithStart(WithRules(Row("ConvertGsi45", 16, LeadingStars, FirstCharacter), Gsi45Record, Gsi45Block),
              Gsi45Start),
    WithMarks(WithRules(Row("ConvertGsi53", 16, LeadingStars, FirstCharacter), Gsi53Record, Gsi53Block),
              {" 88...", " 84...", ""}),
    WithMarks(WithRules(Row("ConvertGsi64", 16, LeadingStars, FirstCharacter), Gsi53Record, Gsi53Block),
              {" 88..", " 84..", " 81.."}), // a point line holds 81, with or without a level (83)
    // Code blocks written when they come.
    WithSteps(Row("ConvertGsi20", 8, LeadingBlanks, FirstTwo), kReferenceShot, Gsi20Block),
    WithSteps(Row("ConvertGsi21", 8, LeadingBlanks, FirstTwo), kPointShot, Gsi21Block),
    WithSteps(Row("ConvertGsi33", 8, LeadingBlanks, FirstTwo), kPointShot, Gsi33Block),
    WithSteps(Row("ConvertGsi34", 8, LeadingBlanks, FirstTwo), kPointShot, Gsi34Block),
    WithSteps(Row("ConvertGsi35", 8, LeadingBlanks, FirstTwo), kCodedShot, RoSetupBlock),
    WithSteps(Row("ConvertGsi36", 8, LeadingBlanks, FirstTwo), kPointShot, Gsi36Block),
    WithSteps(Row("ConvertGsi50", 8, LeadingBlanks, FirstTwo), kPointShot, Gsi50Block),
    WithRules(Row("ConvertGsi11", 8, LeadingBlanks, FirstTwo), Gsi11Record, Gsi11Block),
    WithRules(Row("ConvertGsi41", 8, LeadingBlanks, FirstCharacter), Gsi41Record, Gsi41Block),
    WithRules(Row("ConvertGsi66", 8, LeadingBlanks, FirstTwo), Gsi66Record, Gsi66Block),
    // Codes carried to the next measurement.
    WithRules(Row("ConvertGsi16", 8, LeadingBlanks, FirstTwo), Gsi16Record, Gsi16Block, Gsi16End),
    WithRules(Row("ConvertGsi31", 8, LeadingBlanks, FirstTwo), Gsi31Record, Gsi31Block, Gsi31End),
    WithRules(Row("ConvertGsi32", 8, LeadingBlanks, FirstTwo), Gsi32Record, Gsi32Block),
    WithRules(Row("ConvertGsi54", 8, LeadingBlanks, FirstTwo), Gsi54Record, Gsi54Block, Gsi54End),
    WithRules(Row("ConvertGsi56", 8, LeadingBlanks, FirstTwo), Gsi56Record, Gsi56Block, Gsi56End),
    // Drawing commands.
    WithRules(Row("ConvertGsi24", 8, LeadingBlanks, FirstCharacter), Gsi24Record, Gsi24Block),
    // Coordinate lists: the width is the code table's mode (30: 8, 58: 16).
    WithRules(Row("ConvertGsiCoordinates", 0, None, EveryLine), CoordinateRecord),
};

template <std::size_t I> bool RunGsiReader(ConverterContext& context) {
    return GsiReading(context, kGsiReaders[I]).Run();
}

template <std::size_t... I> bool RegisterGsiReaders(std::index_sequence<I...>) {
    return (RegisterConverter(kGsiReaders[I].name, &RunGsiReader<I>) && ...);
}

[[maybe_unused]] const bool gsiReadersRegistered =
    RegisterGsiReaders(std::make_index_sequence<kGsiReaders.size()>());

bool LooksLikeGsi16(std::string_view head) {
    return rawwords::GsiDataWidthOf(rawwords::FirstTextLine(head)) == 16;
}

bool LooksLikeGsi8(std::string_view head) {
    return rawwords::GsiDataWidthOf(rawwords::FirstTextLine(head)) == 8;
}

} // namespace

// The customary GSI extensions go to the plain readers of each word width.
RAWCONV_REGISTER_FILES(61, "Leica GSI-16", "gsi;gsi16", LooksLikeGsi16);
RAWCONV_REGISTER_FILES(8, "Leica GSI-8", "gsi8", LooksLikeGsi8);

} // namespace rawconv
