// The code table. One row per code; a code's converter runs once a file registers a
// function under the row's name (RawConverter.h). Modes distinguish the codes that
// one converter serves; for ConvertGsiCoordinates the mode is the GSI word width.
#include "RawFormatCodes.h"

#include <algorithm>
#include <array>
#include <map>

namespace rawconv {

namespace {

namespace family = rawwords::family;

// FindRawFormatCode and CodesReading both rely on the rows standing in ascending order of code.
// Code 0 has no row, so looking it up gives nullptr. Several codes may share a converter and
// differ only in mode: NormaliseJob serves -8, 17, 18, 19 and 25 with modes 0, 1, 2, 0 and 3. The
// fields are positional, so a row that lists families must also spell out readsBinary before them.
// A row holds at most three families, and slots left out stay empty views.
constexpr std::array kCodes{
    RawFormatCode{-9, "EncodeBinaryTml", 0},
    RawFormatCode{-8, "NormaliseJob", 0},
    RawFormatCode{-7, "WriteMossSurvey", 0},
    RawFormatCode{-6, "ConvertCommaCoordinateList", 0},
    RawFormatCode{-5, "DecodeBinaryTml", 0, true},
    RawFormatCode{-4, "CorrectSlopeDistances", 0},
    RawFormatCode{-3, "WriteCommaRecordFile", 0},
    RawFormatCode{-2, "WriteLandXml", 0},
    RawFormatCode{-1, "WriteNumberedFieldFile", 0},
    RawFormatCode{1, "ConvertNikonAp700", 0, false, {family::kNikonRaw}},
    RawFormatCode{2, "StripDrawingTags", 0},
    RawFormatCode{3, "ConvertNss", 0},
    RawFormatCode{4, "ConvertSdr", 0, false, {family::kSdr, family::kSdrCoordinates}},
    RawFormatCode{5,
                  "ConvertGsi5",
                  0,
                  false,
                  {family::kGsi16Setups, family::kGsi16PointLines, family::kGsi16Coordinates}},
    RawFormatCode{6, "ConvertEclipse", 0},
    RawFormatCode{7, "ConvertSdr", 0, false, {family::kSdr, family::kSdrCoordinates}},
    RawFormatCode{
        8, "ConvertGsi8", 0, false, {family::kGsi8Setups, family::kGsi8PointLines, family::kGsi8Coordinates}},
    RawFormatCode{9, "ConvertHusky", 0},
    RawFormatCode{10, "ConvertLeicaIdx", 1, false, {family::kIdxPoints}},
    RawFormatCode{11, "ConvertGsi11", 0},
    RawFormatCode{12, "ConvertTrimbleDc", 0},
    RawFormatCode{13, "SplitNumericCodes", 0},
    RawFormatCode{14, "ConvertPointPairs", 0},
    RawFormatCode{15, "ConvertPocketSurveyor", 0},
    RawFormatCode{16, "ConvertGsi16", 0, false, {family::kGsi8Setups}},
    RawFormatCode{17, "NormaliseJob", 1},
    RawFormatCode{18, "NormaliseJob", 2},
    RawFormatCode{19, "NormaliseJob", 0},
    RawFormatCode{20, "ConvertGsi20", 0},
    RawFormatCode{21, "ConvertGsi21", 0},
    RawFormatCode{22, "ConvertRemarkCommaRecords", 0},
    RawFormatCode{23, "SplitCodedPairs", 0},
    RawFormatCode{24, "ConvertGsi24", 0},
    RawFormatCode{25, "NormaliseJob", 3},
    RawFormatCode{26, "ConvertFeatureListing", 0},
    RawFormatCode{27, "ConvertLineSections", 0},
    RawFormatCode{28, "ConvertM5Levels", 0},
    RawFormatCode{29, "ConvertSdr", 0, false, {family::kSdr, family::kSdrCoordinates}},
    RawFormatCode{30, "ConvertGsiCoordinates", 8, false, {family::kGsi8Coordinates}},
    RawFormatCode{31, "ConvertGsi31", 0, false, {family::kGsi8Setups}},
    RawFormatCode{32, "ConvertGsi32", 0},
    RawFormatCode{33, "ConvertGsi33", 0},
    RawFormatCode{34, "ConvertGsi34", 0},
    RawFormatCode{35, "ConvertGsi35", 0},
    RawFormatCode{36, "ConvertGsi36", 0},
    RawFormatCode{37, "ConvertPanTerraXit", 0},
    RawFormatCode{38,
                  "ConvertGsi38",
                  0,
                  false,
                  {family::kGsi8Setups, family::kGsi8PointLines, family::kGsi8Coordinates}},
    RawFormatCode{39, "ConvertOffsetCommaRecords", 0},
    RawFormatCode{40,
                  "ConvertGsi40",
                  0,
                  false,
                  {family::kGsi16Setups, family::kGsi16PointLines, family::kGsi16Coordinates}},
    RawFormatCode{41, "ConvertGsi41", 0, false, {family::kGsi8Setups}},
    RawFormatCode{42, "ConvertStationPointRecords", 0},
    RawFormatCode{43,
                  "ConvertGsi43",
                  0,
                  false,
                  {family::kGsi16Setups, family::kGsi16PointLines, family::kGsi16Coordinates}},
    RawFormatCode{44, "ConvertStraightArcGeometry", 0},
    RawFormatCode{45, "ConvertGsi45", 0},
    RawFormatCode{46, "FoldJobRemarks", 0},
    RawFormatCode{47, "ConvertTrimbleDc", 1},
    RawFormatCode{48, "ConvertFramedCoordinates", 0},
    RawFormatCode{49, "ConvertTrimbleDcFeatures", 0},
    RawFormatCode{50, "ConvertGsi50", 0},
    RawFormatCode{51, "ConvertFieldBookReport", 0},
    RawFormatCode{52, "ConvertD9Records", 0},
    RawFormatCode{53, "ConvertGsi53", 0, false, {family::kGsi16Setups}},
    RawFormatCode{54, "ConvertGsi54", 0, false, {family::kGsi8Setups}},
    RawFormatCode{55, "ConvertRefStnListing", 0},
    RawFormatCode{56, "ConvertGsi56", 0, false, {family::kGsi8Setups}},
    RawFormatCode{57, "ConvertSdr", 1, false, {family::kSdr, family::kSdrCoordinates}},
    RawFormatCode{58, "ConvertGsiCoordinates", 16, false, {family::kGsi16Coordinates}},
    RawFormatCode{59, "ConvertLeicaIdx", 0, false, {family::kIdx}},
    RawFormatCode{60, "ConvertCountedRecords", 0},
    RawFormatCode{61,
                  "ConvertGsi61",
                  0,
                  false,
                  {family::kGsi16Setups, family::kGsi16PointLines, family::kGsi16Coordinates}},
    RawFormatCode{62, "MoveCodesAfterPoints", 0},
    RawFormatCode{63, "ConvertGsi63", 0, false, {family::kGsi16Coordinates}},
    RawFormatCode{64,
                  "ConvertGsi64",
                  0,
                  false,
                  {family::kGsi16Setups, family::kGsi16PointLines, family::kGsi16Coordinates}},
    RawFormatCode{65, "ConvertSdr", 2, false, {family::kSdr, family::kSdrCoordinates}},
    RawFormatCode{66, "ConvertGsi66", 0},
};

// A row put in the wrong place stops the build here instead of making lookups miss it at run time.
// Equal neighbours still count as sorted, so keeping each code to a single row is up to whoever
// edits the table; a lookup returns the first of equals.
static_assert(std::is_sorted(kCodes.begin(), kCodes.end(),
                             [](const RawFormatCode& a, const RawFormatCode& b) { return a.code < b.code; }),
              "the code table is looked up by binary search");

} // namespace

// The pointer leads into the constant table itself, so it stays valid for the whole run and the
// caller must not free it.
const RawFormatCode* FindRawFormatCode(int code) {
    // Stops at the first row whose code is not below the one asked for, which may be a neighbour
    // rather than a match.
    auto it = std::lower_bound(kCodes.begin(), kCodes.end(), code,
                               [](const RawFormatCode& row, int c) { return row.code < c; });
    // Both tests are needed, in this order. Code 67 leaves the iterator at the end, which must not
    // be dereferenced; code 0 lands on the row of code 1, and the comparison turns that near miss
    // into nullptr.
    return it != kCodes.end() && it->code == code ? &*it : nullptr;
}

// A view of the static table: nothing is copied, and the span stays valid as long as the program
// runs.
std::span<const RawFormatCode> AllRawFormatCodes() {
    return kCodes;
}

// Scans the whole table, since a family may be listed in any of a row's three slots. Asking for
// kGsi8Coordinates, for example, collects 8, 30 and 38. The name must not be empty: unused slots
// hold empty views and would match it.
std::vector<int> CodesReading(std::string_view family) {
    std::vector<int> codes;
    // Walking the rows as they stand is what gives the result its code order; there is no sort
    // afterwards.
    for (const RawFormatCode& row : kCodes)
        if (std::find(row.families.begin(), row.families.end(), family) != row.families.end())
            codes.push_back(row.code);
    return codes;
}

namespace {

// Filled by the static registrations of the reader files before main runs.
std::map<int, CodeFiles>& FilesRegistry() {
    // Built on the first call, whichever source file makes it. Registrations run while statics are
    // being initialised, in no fixed order between files, so a map at namespace scope might not be
    // constructed yet when the first of them arrives.
    static std::map<int, CodeFiles> registry;
    return registry;
}

} // namespace

// The code is not checked against kCodes. CodeFiles holds bare pointers and only these are stored,
// so the name and extensions must live as long as the registry does, as string literals do.
bool RegisterCodeFiles(int code, CodeFiles files) {
    // Registering a code again replaces its earlier entry. Between source files the order of
    // registration is not fixed, so each code should be registered in one place.
    FilesRegistry()[code] = files;
    // The constant result gives the static in RAWCONV_REGISTER_FILES something to be initialised
    // with, which is what makes the call happen.
    return true;
}

// The map iterates by ascending key, so the kinds come out in code order however the registrations
// ran. Each kind records only whether a first-bytes rule exists; the rule itself is run through
// CodeLooksLike.
std::vector<rawwords::FileKind> RegisteredCodeFiles() {
    std::vector<rawwords::FileKind> kinds;
    for (const auto& [code, files] : FilesRegistry())
        kinds.push_back(
            {code, files.name, rawwords::SplitExtensions(files.extensions), files.sniff != nullptr});
    return kinds;
}

// Has three outcomes: no value when the code is unregistered or has no rule, otherwise the rule's
// own true or false. Testing the optional by itself therefore asks whether a rule exists, not
// whether the bytes matched.
std::optional<bool> CodeLooksLike(int code, std::string_view head) {
    const auto it = FilesRegistry().find(code);
    // The end test must come first, because the entry may only be looked into once it is known to
    // exist.
    if (it == FilesRegistry().end() || !it->second.sniff) return std::nullopt;
    return it->second.sniff(head);
}

} // namespace rawconv
