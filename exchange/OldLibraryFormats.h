#pragma once
// The previous version's feature-library files, read into plain records: text
// styles ("fnt"), annotation sets ("fan"), features ("txt"), symbols ("wsf")
// and field codes ("fbs"). Nothing here touches the library; OldLibraryImport
// writes the records into it.
//
// Comma fields count from 0. A line that cannot be read (too few fields, a
// number where none is, a value out of range) is left out and named in the
// notes with its file and line number ("style.txt line 7: ..."), so one broken
// line never costs the sound lines around it. A symbol file is bytes: a symbol
// whose data does not fit the file is left out and named by number and offset.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vn::exchange::oldlib {

// The lines and symbols left out, one text each, in the order met.
struct DroppedNotes {
    std::vector<std::string> lines;
    void Drop(const std::string& file, int line, const std::string& why);
};

// The previous version's colour number: red + 256 green + 65536 blue.
struct RgbNumber {
    std::uint8_t r = 0, g = 0, b = 0;
};
RgbNumber SplitRgbNumber(long number);
// The drawing palette's index nearest to a colour number.
int PaletteIndexOf(long number);

// ---- "fnt": one text style a line ----
struct OldTextStyle {
    std::string name;   // field 6
    std::string font;   // field 0: "0" Arial, anything else Courier
    std::string height; // field 1
    long colour = -1;   // field 5: -1, or a colour number
};
std::vector<OldTextStyle> ReadTextStyles(const std::vector<std::string>& lines, const std::string& file,
                                         DroppedNotes& notes);

// ---- "fan": annotation sets ----
struct AnnotationItem {
    char position = 'A'; // 1..9 as "A".."I" (Top Left .. Bottom Right)
    int style = 0;       // text style number, from 0 in the "fnt" file
    std::string text;    // field tokens converted (ConvertFieldTokens)
};
struct AnnotationSet {
    std::string title;
    std::vector<AnnotationItem> items;
};
std::vector<AnnotationSet> ReadAnnotationSets(const std::vector<std::string>& lines, const std::string& file,
                                              DroppedNotes& notes);
// "[G12]" becomes "$Gir1.2$", "[S..." "$Spr...", "[R]" "$Rem$": a digit before
// a "]" gets a "." before it, the token letters their long names, and the
// brackets become "$".
std::string ConvertFieldTokens(std::string text);

// ---- "txt": one feature a line ----
enum class OldFeatureType { Point, String, Area };
struct OldFeature {
    std::string name;
    OldFeatureType type = OldFeatureType::Point;
    int symbol = 0;         // index into the symbol list, 0..254
    long colour = 16777215; // colour number; white when the field is empty or 0
    int annotationSet = 0;  // from 1; below 1 none
};
inline constexpr int kSymbolListSize = 255;
std::vector<OldFeature> ReadFeatures(const std::vector<std::string>& lines, const std::string& file,
                                     DroppedNotes& notes);

// ---- "wsf": symbols, little-endian bytes ----
struct SymbolVertex {
    double x = 0.0, y = 0.0; // units (the file holds thousandths)
};
struct OldSymbol {
    std::string name; // the 8-character name, trailing blanks and NULs removed
    std::vector<std::vector<SymbolVertex>> polylines;
    bool readable = true; // false: its data did not fit the file (named in the notes)
};
std::vector<OldSymbol> ReadSymbols(std::string_view bytes, const std::string& file, DroppedNotes& notes);
// A symbol drawn as one polyline of two coincident vertices: a dot, not written.
bool IsDotSymbol(const OldSymbol& symbol);

// ---- "fbs": field codes ----
inline constexpr const char* kGlobalSection = "Global Settings";
struct OldFieldCode {
    std::string section; // "Global Settings" or the feature's name
    std::string code;
    int mode = 0;
    std::array<std::string, 3> dimensions; // cells 6, 7 and 8 when not empty
    int line = 0;
};
std::vector<OldFieldCode> ReadFieldCodes(const std::vector<std::string>& lines, const std::string& file,
                                         DroppedNotes& notes);
// The cell of a library field-code row an old mode sets, and its value; none for
// the modes that set nothing (13, 16, ...).
std::optional<std::pair<int, std::string>> CellForOldMode(int mode);

} // namespace vn::exchange::oldlib
