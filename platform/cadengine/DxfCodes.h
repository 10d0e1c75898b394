#pragma once
// What the DXF writer and reader agree on: line type names, text justification
// codes, colours and weights as DXF spells them.
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cadengine {

class Document;

// DXF name of a line type number: "CONTINUOUS" for 0, "BYLAYER" and "BYBLOCK"
// for the two special numbers, otherwise the line type's name; a name that an
// earlier line type already took in another letter case ("Dot" and "DOT") gets
// "_" and the number, because DXF names ignore letter case.
std::string DxfLineTypeName(const Document& doc, int number);
// Every line type of the document by the upper-case DXF name, and the specials.
std::unordered_map<std::string, int> DxfLineTypeNumbers(const Document& doc);

// Text justification: ours (0 left, 6 centre, 2 right; 0 baseline, 8 top, 100
// middle) against DXF group 72 (0 left, 1 centre, 2 right) and 73 (0 baseline,
// 1 bottom, 2 middle, 3 top).
int DxfHorizontalJustify(int ours);
int DxfVerticalJustify(int ours);
int HorizontalJustifyOfDxf(int dxf);
int VerticalJustifyOfDxf(int dxf);

// Colour index as written: an entity outside blocks with colour 0 (our "by layer"
// there) is written 256; anything outside 0..256 becomes 256.
int DxfColour(int colour, bool insideBlock);

// Line weight as written (group 370): the special values -1, -2, -3 as they are,
// other values the nearest weight DXF allows (hundredths of a millimetre).
int DxfLineWeight(int weight);

// The names of one table (layers, blocks, text styles, dimension styles) as
// written: each character DXF forbids in names (< > / \ " : ; ? * | = `)
// becomes "_", so other programs accept the file, and a leading "*" of an
// anonymous or layout block stays. Two names that come out alike stay two
// records: the later one gets "_" and a number. Names that need no change keep
// their name.
class DxfNameTable {
public:
    DxfNameTable() = default;
    explicit DxfNameTable(const std::vector<std::string>& names);
    // The DXF name of a name of the table (in any letter case); a name the table
    // lacks has only its forbidden characters replaced.
    std::string Of(std::string_view name) const;

private:
    void Assign(const std::string& name, std::string dxfName);
    std::unordered_map<std::string, std::string> byName_; // upper-case name -> DXF name
    std::set<std::string> taken_;                         // upper-case DXF names
};

// A value never spans lines: control characters are written in caret form
// ("^J" for a line feed, "^I" for a tab) and a caret as "^ "; reading undoes it.
std::string DxfEscape(std::string_view value);
std::string DxfUnescape(std::string_view value);

constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace cadengine
