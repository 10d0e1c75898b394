/*
 * Turns the files of an old feature library into plain structures: text styles, annotation sets,
 * features, symbols and field codes. The text readers take lines already split, check each one
 * before storing it, and record a rejected line in DroppedNotes with its number counted from 1, so
 * one bad line does not stop the rest. The symbol reader works on raw bytes and checks each offset
 * and count against the file size before it reads. Small helpers translate old colour numbers and
 * modes into their newer equivalents.
 */
#include "OldLibraryFormats.h"
#include "core/QivText.h"

#include "core/VbNumber.h"
#include "platform/cadengine/Colours.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vn::exchange::oldlib {

namespace {

constexpr long kWhite = 16777215;
// Annotation positions 1 to 9 index this string after subtracting one: 1 gives 'A' and 9 gives
// 'I'.
constexpr const char* kPositionLetters = "ABCDEFGHI";

// The result refers into the caller's vector or to the shared empty string, so the vector must
// outlive it.
const std::string& FieldOr(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

// A whole number field: nullopt when the field holds anything but one number.
std::optional<long> WholeField(const std::string& field) {
    const auto number = vb::ParseNumber(field);
    if (!number) return std::nullopt;
    return static_cast<long>(vb::ClampedInt(*number));
}

// An empty line counts as blank too, which lets callers use the first character of any line that
// passes this test.
bool IsBlankLine(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string Quoted(const std::string& field) {
    return "\"" + field + "\"";
}

// Replaces every occurrence of a text.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text. "[G" becomes "[Gir", which contains "[G" again,
    // so searching from the same place would never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

void DroppedNotes::Drop(const std::string& file, int line, const std::string& why) {
    lines.push_back(file + " line " + std::to_string(line) + ": " + why + "; the line was left out");
}

// Red sits in the lowest byte: 33023 is 0x0080FF and splits into red 255, green 128, blue 0. Bits
// above the lowest 24 are dropped, so -1 gives white.
RgbNumber SplitRgbNumber(long number) {
    const auto value = static_cast<unsigned long>(number) & 0xFFFFFFu;
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value >> 16 & 0xFF)};
}

int PaletteIndexOf(long number) {
    const RgbNumber rgb = SplitRgbNumber(number);
    return cadengine::NearestPaletteIndex({rgb.r, rgb.g, rgb.b});
}

// ---- fnt ----

std::vector<OldTextStyle> ReadTextStyles(const std::vector<std::string>& lines, const std::string& file,
                                         DroppedNotes& notes) {
    std::vector<OldTextStyle> styles;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i])) continue;
        const int lineNumber = static_cast<int>(i) + 1;
        const std::vector<std::string> fields = Qivutils::SplitFields(lines[i]);
        // The name is read from the seventh field, so a shorter line cannot be used.
        if (fields.size() < 7) {
            notes.Drop(file, lineNumber,
                       "a text style needs 7 fields, this line has " + std::to_string(fields.size()));
            continue;
        }
        const auto colour = WholeField(fields[5]);
        if (!colour || !vb::ParseNumber(fields[1])) {
            notes.Drop(file, lineNumber,
                       "the height " + Quoted(fields[1]) + " or the colour " + Quoted(fields[5]) +
                           " is not a number");
            continue;
        }
        // The height was only checked to be a number and is kept as text, just as it was written
        // apart from the trimming. A first field of "0" selects Arial; anything else selects
        // Courier.
        styles.push_back({fields[6], fields[0] == "0" ? "Arial" : "Courier", vb::Trim(fields[1]), *colour});
    }
    return styles;
}

// ---- fan ----

std::string ConvertFieldTokens(std::string text) {
    // Puts a point before a digit that stands directly before "]", then lengthens the token names
    // and turns the brackets into "$". "[G2]" goes through "[G.2]" and "[Gir.2]" to "$Gir.2$".
    // Only the last digit is split off: "[S12]" ends as "$Spr1.2$".
    for (std::size_t close = text.find(']'); close != std::string::npos; close = text.find(']', close + 1)) {
        if (close > 0 && std::isdigit(static_cast<unsigned char>(text[close - 1]))) {
            text.insert(close - 1, ".");
            // The insertion moved the bracket one place on. Without this step the next search
            // would find the same bracket, still after a digit, and insert points for ever.
            ++close;
        }
    }
    // The names must be lengthened while the "[" is still there, since it is what tells a token
    // from ordinary text.
    ReplaceAll(text, "[G", "[Gir");
    ReplaceAll(text, "[S", "[Spr");
    ReplaceAll(text, "[R", "[Rem");
    std::replace(text.begin(), text.end(), '[', '$');
    std::replace(text.begin(), text.end(), ']', '$');
    return text;
}

std::vector<AnnotationSet> ReadAnnotationSets(const std::vector<std::string>& lines, const std::string& file,
                                              DroppedNotes& notes) {
    std::vector<AnnotationSet> sets;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = static_cast<int>(i) + 1;
        // The title is whatever follows "TITLE=", untrimmed, and the items below it belong to this
        // set until the next title. A title without items still gives a set.
        if (line.rfind("TITLE=", 0) == 0) {
            sets.push_back({line.substr(6), {}});
            continue;
        }
        if (IsBlankLine(line)) continue;
        if (sets.empty()) {
            notes.Drop(file, lineNumber, "an annotation item comes before the first \"TITLE=\" line");
            continue;
        }
        const std::vector<std::string> fields = Qivutils::SplitFields(line);
        const auto position = WholeField(FieldOr(fields, 0));
        const auto style = WholeField(FieldOr(fields, 2));
        // The range check on the position also protects the index into kPositionLetters below.
        // FieldOr allowed the fields to be parsed before their number was known.
        if (fields.size() < 4 || !position || *position < 1 || *position > 9 || !style || *style < 0) {
            notes.Drop(file, lineNumber,
                       "an annotation item needs a position 1 to 9, a text style number and a text");
            continue;
        }
        sets.back().items.push_back(
            {kPositionLetters[*position - 1], static_cast<int>(*style), ConvertFieldTokens(fields[3])});
    }
    return sets;
}

// ---- txt ----

std::vector<OldFeature> ReadFeatures(const std::vector<std::string>& lines, const std::string& file,
                                     DroppedNotes& notes) {
    std::vector<OldFeature> features;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The blank test must come first, because front() may not be called on an empty string.
        if (IsBlankLine(line) || line.front() == '\'') continue;
        const int lineNumber = static_cast<int>(i) + 1;
        const std::vector<std::string> fields = Qivutils::SplitFields(line);
        const std::string& head = fields[0];
        // The last two characters are the separator and the type letter, so three is the least
        // that leaves a name: "KERB-S" is the string feature "KERB".
        if (head.size() < 3) {
            notes.Drop(file, lineNumber,
                       "the feature " + Quoted(head) + " lacks its name, separator and type letter");
            continue;
        }
        OldFeature feature;
        feature.name = head.substr(0, head.size() - 2);
        const char type = head.back();
        // Only capital 'S' and 'A' are recognised; any other letter, a small 's' included, makes a
        // point.
        feature.type = type == 'S'   ? OldFeatureType::String
                       : type == 'A' ? OldFeatureType::Area
                                     : OldFeatureType::Point;
        const std::string& symbol = FieldOr(fields, 1);
        // An empty symbol field means symbol 0, whereas text that is not a number drops the line.
        const auto symbolNumber = symbol.empty() ? std::optional<long>(0) : WholeField(symbol);
        if (!symbolNumber || *symbolNumber < 0 || *symbolNumber >= kSymbolListSize) {
            notes.Drop(file, lineNumber,
                       "the symbol number " + Quoted(symbol) + " of " + feature.name +
                           " is not one of 0 to 254");
            continue;
        }
        feature.symbol = static_cast<int>(*symbolNumber);
        const std::string& colour = FieldOr(fields, 2);
        const auto colourNumber = colour.empty() ? std::optional<long>(0) : WholeField(colour);
        if (!colourNumber) {
            notes.Drop(file, lineNumber,
                       "the colour " + Quoted(colour) + " of " + feature.name + " is not a number");
            continue;
        }
        // Colour 0, whether written or left empty, is stored as white.
        feature.colour = *colourNumber == 0 ? kWhite : *colourNumber;
        const std::string& set = FieldOr(fields, 3);
        // Unlike the symbol and the colour, an unreadable annotation set does not drop the
        // feature; it falls back to 0.
        feature.annotationSet = set.empty() ? 0 : static_cast<int>(WholeField(set).value_or(0));
        features.push_back(std::move(feature));
    }
    return features;
}

// ---- wsf ----

namespace {

constexpr std::size_t kNameBytes = 8;
// A directory entry is the 8 name bytes followed by a 4-byte offset.
constexpr std::size_t kDirectoryEntry = 12;
constexpr std::size_t kRecordHeader = 9; // 4 + 1 bytes unused, then the 4-byte vertex count
// A vertex is two signed 16-bit numbers, x then y, in thousandths: 1500 is read as 1.5.
constexpr std::size_t kVertexBytes = 4;
constexpr double kThousandths = 1000.0;

// The lowest byte comes first in the file, so the value is built from the fourth byte down: 10 27
// 00 00 in hexadecimal gives 10000. The caller must have checked that four bytes are there.
std::int32_t Int32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return static_cast<std::int32_t>(value);
}

// The cast restores the sign, so the bytes FF FF give -1.
std::int16_t Int16At(std::string_view bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// A name that fills all its bytes has no zero byte; find then returns npos and the whole field is
// taken.
std::string SymbolName(std::string_view raw) {
    std::string name(raw.substr(0, raw.find('\0')));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The polyline records from begin up to end; false when one does not fit.
bool ReadPolylines(std::string_view bytes, std::size_t begin, std::size_t end, OldSymbol& symbol) {
    std::size_t at = begin;
    while (at < end) {
        if (end - at < kRecordHeader) return false;
        const std::int32_t count = Int32At(bytes, at + 5);
        at += kRecordHeader;
        // Dividing the bytes left, rather than multiplying the count, cannot overflow, and it
        // limits the vertices a damaged count can ask for: with 10 bytes left, at most 2 fit.
        if (count < 0 || static_cast<std::size_t>(count) > (end - at) / kVertexBytes) return false;
        std::vector<SymbolVertex> vertices;
        // The loop moves at along with the vertices, so it ends on the header of the next record.
        for (std::int32_t v = 0; v < count; ++v, at += kVertexBytes)
            vertices.push_back({Int16At(bytes, at) / kThousandths, Int16At(bytes, at + 2) / kThousandths});
        symbol.polylines.push_back(std::move(vertices));
    }
    return true;
}

} // namespace

std::vector<OldSymbol> ReadSymbols(std::string_view bytes, const std::string& file, DroppedNotes& notes) {
    std::vector<OldSymbol> symbols;
    if (bytes.empty()) return symbols;
    const std::size_t count = static_cast<unsigned char>(bytes[0]);
    // The first byte is the number of symbols: 2 symbols need 1 + 2 * 12 = 25 bytes before any
    // drawing data.
    if (bytes.size() < 1 + count * kDirectoryEntry) {
        notes.lines.push_back(file + ": the symbol directory of " + std::to_string(count) +
                              " symbols is longer than the file; no symbol was read");
        return symbols;
    }
    std::vector<std::int64_t> offsets;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t entry = 1 + k * kDirectoryEntry;
        // Each entry is added before its drawing is read, so a symbol's place in the list is its
        // place in the directory.
        symbols.push_back({SymbolName(bytes.substr(entry, kNameBytes)), {}, true});
        offsets.push_back(Int32At(bytes, entry + kNameBytes));
    }
    const auto directoryEnd = static_cast<std::int64_t>(1 + count * kDirectoryEntry);
    const auto fileSize = static_cast<std::int64_t>(bytes.size());
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t begin = offsets[k];
        // A symbol has no stored length; it runs up to the next symbol's offset, or to the end of
        // the file for the last. An offset that goes backwards therefore also makes the symbol
        // before it unreadable.
        const std::int64_t end = k + 1 < count ? offsets[k + 1] : fileSize;
        OldSymbol& symbol = symbols[k];
        // The offsets are compared as signed 64-bit values before the casts, so a negative one
        // fails the first test instead of turning into a huge size. Equal begin and end are
        // accepted and give a symbol without polylines.
        if (begin < directoryEnd || end > fileSize || begin > end ||
            !ReadPolylines(bytes, static_cast<std::size_t>(begin), static_cast<std::size_t>(end), symbol)) {
            symbol.readable = false;
            // Records read before the failure are discarded, but the symbol itself stays in the
            // list, so the numbers of those after it do not shift.
            symbol.polylines.clear();
            notes.lines.push_back(file + ": symbol " + std::to_string(k) + " (" + symbol.name +
                                  ") at byte offset " + std::to_string(begin) +
                                  " does not fit the file; it was left out");
        }
    }
    return symbols;
}

// A dot is drawn as a single line whose two ends coincide. The sizes are tested first because the
// vertices are then taken by index.
bool IsDotSymbol(const OldSymbol& symbol) {
    if (symbol.polylines.size() != 1 || symbol.polylines[0].size() != 2) return false;
    const auto& [a, b] = std::pair(symbol.polylines[0][0], symbol.polylines[0][1]);
    return a.x == b.x && a.y == b.y;
}

// ---- fbs ----

std::vector<OldFieldCode> ReadFieldCodes(const std::vector<std::string>& lines, const std::string& file,
                                         DroppedNotes& notes) {
    enum class Block { BeforeMarker, Global, Local };
    Block part = Block::BeforeMarker;
    int lastMode = 0;
    std::vector<OldFieldCode> codes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The whole line is put in capitals, so the markers are found in any case and the codes
        // and section names are stored in capitals.
        const std::string line = vb::UCase(lines[i]);
        const int lineNumber = static_cast<int>(i) + 1;
        if (line.find("-GLOBAL-") != std::string::npos) {
            part = Block::Global;
            continue;
        }
        if (line.find("-LOCAL-") != std::string::npos) {
            part = Block::Local;
            continue;
        }
        if (IsBlankLine(line)) continue;
        const std::size_t equals = line.find('=');
        OldFieldCode code;
        code.line = lineNumber;
        code.section = kGlobalSection;
        code.code = vb::Trim(line.substr(0, equals == std::string::npos ? line.size() : equals));
        // A line without "=" is accepted only before the first marker, where the whole line is
        // then the code.
        if (code.code.empty() || (part != Block::BeforeMarker && equals == std::string::npos)) {
            notes.Drop(file, lineNumber, "a field code line needs a code, \"=\" and its settings");
            continue;
        }
        const std::string settings = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // A local line is split after its "=", so field 0 is the feature name and field 1 the
        // mode. Other lines are split whole, so the code and its mode share field 0. Either way
        // the dimensions are fields 2 to 4.
        std::vector<std::string> fields = Qivutils::SplitFields(part == Block::Local ? settings : line);
        if (part == Block::Local) {
            code.section = vb::Trim(fields[0]);
            const auto mode = WholeField(FieldOr(fields, 1));
            if (code.section.empty() || !mode) {
                notes.Drop(file, lineNumber,
                           "the local code " + code.code + " needs a feature name and a mode number");
                continue;
            }
            code.mode = static_cast<int>(*mode);
        } else if (part == Block::Global) {
            code.mode = vb::ClampedInt(vb::Val(settings));
        } else {
            code.mode = lastMode;
        }
        lastMode = code.mode;
        for (int d = 0; d < 3; ++d) code.dimensions[d] = vb::Trim(FieldOr(fields, 2 + d));
        codes.push_back(std::move(code));
    }
    return codes;
}

// Gives the column and the text to put in it for an old mode, or nothing when the mode has no
// counterpart, as with 13 or 102.
std::optional<std::pair<int, std::string>> CellForOldMode(int mode) {
    constexpr int kCurve = 2, kStartEnd = 3, kDtm = 4, kMethod = 5, kNoAnnotation = 9;
    if (mode == 0 || mode == 3) return std::pair(kMethod, std::string("0"));
    if (mode == 1 || mode == 2) return std::pair(kMethod, std::to_string(mode));
    // Mode 3 shares "0" with mode 0, so the modes after it move down by one: 4 gives "3" and 12
    // gives "11". Mode 14 continues the row with "12".
    if (mode >= 4 && mode <= 12) return std::pair(kMethod, std::to_string(mode - 1));
    switch (mode) {
    case 14:
        return std::pair(kMethod, std::string("12"));
    case 15:
        return std::pair(kNoAnnotation, std::string("1"));
    case 17:
        return std::pair(kStartEnd, std::string("4"));
    case 101:
        return std::pair(kCurve, std::string("1"));
    case 103:
        return std::pair(kCurve, std::string("2"));
    case 104:
        return std::pair(kStartEnd, std::string("3"));
    case 200:
        return std::pair(kStartEnd, std::string("1"));
    case 201:
        return std::pair(kStartEnd, std::string("2"));
    case 202:
        return std::pair(kDtm, std::string("0"));
    default:
        return std::nullopt;
    }
}

} // namespace vn::exchange::oldlib
