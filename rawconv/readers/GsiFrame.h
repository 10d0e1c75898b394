// The frame that every Leica GSI observation reader runs in, and the row of the GSI
// reader table that tells one reader from another.
//
// The frame reads a line, trims it as the row says, stops at the end mark, hands record
// lines and code-block lines to the row's rules, and runs the row's end step. A rule may
// take the next line itself (NextLine), or hand a line back to be read as a line of its
// own (HandBack). Everything a reader carries from line to line is in GsiState.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rawconv/RawConverter.h"
#include "rawconv/readers/GsiWords.h"

namespace rawconv {

enum class GsiTrim { LeadingStars, LeadingBlanks, None };

// Which lines are records and which are code blocks.
enum class GsiRecordTest {
    EveryLine,      // every line is a record
    FirstCharacter, // "1" records, "4" code blocks, other lines nothing
    FirstTwo,       // "11" records, "41" code blocks, other lines nothing
};

enum class GsiForm { Plain, Millimetres, PointThreeOfPlain };

// One "word -> label" step: the word's value in a form, written always or only when
// the value is not empty.
struct GsiStep {
    int word;
    std::string_view label; // "5=" and so on
    GsiForm form = GsiForm::Plain;
    bool whenNotEmpty = false;
};

// A reader's carried state; each reader uses the fields its rules name.
struct GsiState {
    std::string code;          // the current, last or pending feature code
    std::string lastCode;      // the code before the current one (codes 11, 33)
    std::string codeText;      // a code built from blocks (16, 54)
    std::string attributeText; // attributes built from blocks (43, 54)
    std::string remark;        // pending remark (31, 56)
    std::string stringName;    // string name (5, 24)
    std::string modifier1;     // drawing modifiers (24); modifier text (31)
    std::string modifier2;
    std::string referencePoint; // (24, 41)
    std::string stationName;    // (41)
    std::string instrumentHeight;
    std::string targetHeight;           // (24); station target height (32)
    std::array<std::string, 100> words; // block words and attributes kept by number (a42, a91, d1..d3)
    bool flag = false;                  // the reader's one pending flag (attribute, code, BZ, reference)
    bool blockSinceShot = false;        // a code block came after the last measurement (31)
};

class GsiReading;
using GsiRule = void (*)(GsiReading&, const GsiLine&);

// One row of the GSI reader table.
struct GsiReaderRow {
    std::string_view name; // the name the code table gives
    int width;             // 8 or 16; 0: the mode of the code table's row
    GsiTrim trim;
    GsiRecordTest test;
    GsiRule onRecord = nullptr;              // a record line (every line with EveryLine)
    GsiRule onBlock = nullptr;               // a code-block line
    std::span<const GsiStep> shotSteps = {}; // record lines, when onRecord is none
    std::string_view referenceMark = {};
    int codeWord = 0;
    std::array<std::string_view, 3> marks = {}; // the reader's substring tests, in rule order
    GsiRule onEnd = nullptr;                    // called with an empty line after the last line
    void (*onStart)(GsiReading&) = nullptr;     // reads a header before the frame starts
};

// One run of a GSI reader over its input.
class GsiReading {
public:
    GsiReading(ConverterContext& context, const GsiReaderRow& row);
    bool Run();

    const GsiReaderRow& row;
    GsiState state;

    void Write(std::string_view label, std::string_view value) {
        if (!Keeps(label)) return;
        Count(label, value);
        WriteJobLabel(context_.output, label, value);
    }
    void WriteIfAny(std::string_view label, std::string_view value) {
        if (!value.empty()) Write(label, value);
    }
    void WriteRaw(std::string_view line) {
        const std::string_view label = line.substr(0, line.find('=') + 1);
        if (!Keeps(label)) return;
        Count(label, line.substr(label.size()));
        WriteRawLine(context_.output, line);
    }
    void Steps(const GsiLine& line, std::span<const GsiStep> steps);
    void Steps(const GsiLine& line, std::initializer_list<GsiStep> steps) {
        Steps(line, std::span<const GsiStep>(steps.begin(), steps.size()));
    }

    // The next line, trimmed as the row says (or not at all); at the end of the input an
    // empty line, and the frame stops after the rule.
    GsiLine NextLine(bool trimmed = true);
    // Reads the line again as a line of its own after the current rule.
    void HandBack(const GsiLine& line) { handedBack_ = line; }
    bool AtEnd() const { return atEnd_; }

private:
    GsiLine MakeLine(std::string text, bool endsInside = false);
    void NoteProblems(const GsiLine& line);
    void ReadRefused(const GsiLine& line);
    void Dispatch(const GsiLine& line);
    void CountLine(std::string_view text);
    // Whether a label is written: nothing of a line not read whole is (its rule
    // runs only to learn whether it opens a station), nor anything under a
    // station left out, up to the next station: its observations cannot be placed.
    bool Keeps(std::string_view label);
    // Counts the points and coordinates written, for NameWhatWasNotRead.
    void Count(std::string_view label, std::string_view value) {
        if (value.empty()) return;
        if (label == "2=" || label == "5=" || label == "62=") ++pointsWritten_;
        if (label == "38=" || label == "37=") ++coordinatesWritten_;
    }
    // A record line that holds a point with its measurements or coordinates,
    // of which the reader's rule wrote nothing, is named: its point is not
    // read in this reader's layout.
    void NameWhatWasNotRead(const GsiLine& line, std::int64_t at, bool pointWritten, bool coordinatesWritten);

    ConverterContext& context_;
    int width_;
    bool atEnd_ = false;
    bool widthNoted_ = false;
    bool readingRefused_ = false, stationLeftOut_ = false;
    std::size_t pointsWritten_ = 0, coordinatesWritten_ = 0;
    // Lines of the file that begin with a GSI word, and lines of text that do not.
    std::size_t gsiLines_ = 0, foreignLines_ = 0;
    std::string raw_;
    GsiLine current_; // the line being read, its storage kept from line to line
    std::optional<GsiLine> handedBack_;
};

// The measurement steps most readers share: 87 -> 6, 21 -> 7, 22 -> 8, 31 -> 9.
inline constexpr std::array<GsiStep, 4> kGsiShotSteps{GsiStep{87, "6="}, GsiStep{21, "7="}, GsiStep{22, "8="},
                                                      GsiStep{31, "9="}};

} // namespace rawconv
