// Rules of the GSI readers that collect a code from blocks and carry it to the next
// measurement.
#include "rawconv/readers/GsiRules.h"

namespace rawconv {

namespace {

// A line counts as a set-up as soon as word 88 holds text; a line without it is taken as an
// observation.
bool IsSetup(const GsiLine& line) {
    return !line.Plain(88).empty();
}

// The measurement of codes 16 and 56: a set-up or an observation, "STN" removed.
void StationOrShot(GsiReading& r, const GsiLine& line) {
    if (IsSetup(line)) {
        r.Write("2=", WithoutStn(line.Plain(11)));
        r.Write("3=", line.Plain(88));
    } else {
        r.Write("5=", WithoutStn(line.Plain(11)));
        r.Steps(line, kGsiShotSteps);
    }
}

// A job line of its own inside a code text: LF, label, value.
std::string Piece(std::string_view label, std::string_view value) {
    return "\n" + std::string(label) + std::string(value);
}

// The non-empty values joined by single blanks.
std::string JoinedNonEmpty(const GsiLine& line, int firstWord, int lastWord) {
    // The blank goes in only once text is there, so gaps leave no double blank: "A", empty, "B"
    // gives "A B".
    std::string text;
    for (int word = firstWord; word <= lastWord; ++word) {
        const std::string v = line.Plain(word);
        if (v.empty()) continue;
        if (!text.empty()) text += ' ';
        text += v;
    }
    return text;
}

// Runs before a measurement and again at the end. Clearing all three values after writing makes
// each block's value go out once, not with every later measurement. Words 42 to 46 are not touched
// here.
void FlushPending56(GsiReading& r) {
    GsiState& s = r.state;
    r.WriteIfAny("4=", s.code);
    r.WriteIfAny("91=", s.words[91]);
    r.WriteIfAny("99=", s.remark);
    s.code.clear();
    s.words[91].clear();
    s.remark.clear();
}

// Attribute pieces of a code 32 "5" block, the first case that applies.
std::string Gsi32Pieces(const GsiLine& line, const std::string& code) {
    // Word 80 rules out 81, and either of them rules out the plain 43 and 44 case. Each piece
    // begins with its own line feed, so the result can be appended straight to the code.
    std::string pieces;
    if (!line.Raw(80).empty()) {
        pieces = Piece("91=", line.Millimetres(80));
        // With word 80 present, word 43 is used only for codes that begin with PT00; for other
        // codes it is dropped.
        if (code.starts_with("PT00") && !line.Raw(43).empty()) pieces += Piece("92=", line.Millimetres(43));
    } else if (!line.Raw(81).empty()) {
        pieces = Piece("91=", line.Plain(81));
        if (!line.Raw(82).empty()) pieces += Piece("92=", line.Plain(82));
    } else {
        // The two words are tested separately here, so a 92= piece can come without a 91= piece.
        if (!line.Raw(43).empty()) pieces += Piece("91=", line.Millimetres(43));
        if (!line.Raw(44).empty()) pieces += Piece("92=", line.Millimetres(44));
    }
    return pieces;
}

// point-3 of the word when it has at least three characters.
void WriteLongPointThree(GsiReading& r, const GsiLine& line,
                         std::initializer_list<std::pair<int, const char*>> steps) {
    // A shorter value is left out with its label, so "12" writes nothing.
    for (auto [word, label] : steps) {
        if (const std::string v = line.Plain(word); v.size() >= 3) r.Write(label, PointThree(v));
    }
}

// Removes every occurrence of part.
void EraseAll(std::string& text, std::string_view part) {
    // The search goes on from the place just erased, so neighbouring repeats all go: "C C 2D "
    // without "C " is "2D ". The part must not be empty, since an empty one is found at every
    // position and the loop would not end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

} // namespace

// Codes gather in codeText until the next measurement, while the attributes are written at once
// and so stand before the 4= line. Blocks with codes 12 and 15 give 4=12,15.
void Gsi16Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    if (!s.codeText.empty()) s.codeText += ',';
    s.codeText += line.Plain(41);
    // The order of the pairs is the order of the output: word 46 comes before word 45, so that 72=
    // precedes 73=.
    constexpr std::pair<int, const char*> kWords[] = {
        {42, "91="}, {43, "92="}, {44, "99="}, {46, "72="}, {45, "73="}};
    for (auto [word, label] : kWords) {
        // The blank before the number keeps digits inside another word, such as 1042, from passing
        // for word 42.
        if (line.Contains(" " + std::to_string(word))) r.Write(label, line.Plain(word));
    }
}

// The collected codes must go out before the measurement they belong to; Gsi16End also empties
// them, so the next measurement starts with none.
void Gsi16Record(GsiReading& r, const GsiLine& line) {
    Gsi16End(r, line);
    StationOrShot(r, line);
}

void Gsi16End(GsiReading& r, const GsiLine&) {
    r.WriteIfAny("4=", r.state.codeText);
    r.state.codeText.clear();
}

// The words are first copied to the state, and the block number then decides which held value they
// become. A word the line lacks keeps the text of an earlier block.
void Gsi56Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    for (int word = 42; word <= 46; ++word) {
        if (line.Contains(" " + std::to_string(word))) s.words[word] = line.Plain(word);
    }
    const std::string b = line.Plain(41);
    if (b == "14") {
        // Only blanks at the end are cut; an empty word in the middle leaves its blank, so "A",
        // empty, "B" gives "A" and "B" with two blanks between.
        s.remark = TrimTrailing(
            s.words[42] + " " + s.words[43] + " " + s.words[44] + " " + s.words[45] + " " + s.words[46], " ");
    } else if (b == "17") {
        s.words[91] = PointThree(s.words[42]);
    } else if (b == "27") {
        // A later block 27 replaces the held code; codes are not joined by commas as in
        // Gsi16Block.
        s.code = s.words[42];
    }
}

void Gsi56Record(GsiReading& r, const GsiLine& line) {
    FlushPending56(r);
    StationOrShot(r, line);
}

void Gsi56End(GsiReading& r, const GsiLine&) {
    FlushPending56(r);
}

// Word 42 is added to the code with nothing between, so 41 = 12 and 42 = 7 give 127; a comma parts
// one block from the next. Unlike Gsi16Block, the attributes are held too, as pieces for
// Gsi54Record.
void Gsi54Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    if (!s.codeText.empty()) s.codeText += ',';
    s.codeText += line.Plain(41);
    if (line.Contains(" 42")) s.codeText += line.Plain(42);
    constexpr std::pair<int, const char*> kAttributes[] = {{43, "91="}, {44, "92="}};
    for (auto [word, label] : kAttributes) {
        const std::string v = line.Plain(word);
        if (line.Contains(" " + std::to_string(word)) && !v.empty())
            s.attributeText += Piece(label, PointThree(v));
    }
    for (int word : {45, 46}) {
        const std::string v = line.Plain(word);
        if (line.Contains(" " + std::to_string(word)) && !v.empty()) s.attributeText += Piece("99=", v);
    }
}

void Gsi54Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    // A set-up returns before the held texts are touched, so codes collected ahead of it wait for
    // the next observation.
    if (IsSetup(line)) {
        r.Steps(line, {{11, "2="}, {88, "3="}});
        return;
    }
    r.Write("5=", WithoutStn(line.Plain(11)));
    r.Steps(line, kGsiShotSteps);
    r.WriteIfAny("4=", s.codeText);
    s.codeText.clear();
    // The pieces begin with a line feed, so an empty line comes before them.
    if (!s.attributeText.empty()) r.Write("", s.attributeText);
    s.attributeText.clear();
}

void Gsi54End(GsiReading& r, const GsiLine&) {
    r.WriteIfAny("4=", r.state.codeText);
}

// Most blocks are written as they come; the target height of block 500 and the code of block 5 are
// kept for Gsi32Record.
void Gsi32Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    const std::string b = line.Plain(41);
    if (b == "500") {
        r.Steps(line, {{42, "2="}, {44, "3=", GsiForm::Millimetres}});
        s.targetHeight = line.Millimetres(45);
    } else if (b == "6") {
        r.Steps(line, {{42, "73="}});
    } else if (b == "7") {
        r.Steps(line, {{42, "72="}});
    } else if (b == "8") {
        if (!s.flag) r.Steps(line, {{42, "6=", GsiForm::Millimetres}});
    } else if (b == "9") {
        r.Steps(line, {{43, "5="}});
        r.WriteRaw("4=RO");
        r.Steps(line, {{45, "6=", GsiForm::Millimetres}});
        const GsiLine shot = r.NextLine();
        // A line that is not the reference measurement is read as a line of its own.
        if (shot.StartsWith("11"))
            r.Steps(shot, {{21, "7="}, {22, "8="}, {31, "9="}});
        else if (!r.AtEnd())
            r.HandBack(shot);
    } else if (b == "5") {
        s.code = line.Plain(42);
        if (s.code.starts_with("BZ")) s.flag = true; // every later shot has no target height
        // The pieces become part of the code text, so one 4= write also puts out the 91= and 92=
        // lines behind it.
        s.code += Gsi32Pieces(line, s.code);
    } else if (b == "12") {
        if (line.Plain(42) == "PIGL") r.Write("6=", "99");
    } else {
        r.Write("99=", line.Text());
    }
}

// Code and target height are not cleared, so each shot repeats them until a block replaces them.
void Gsi32Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    r.Write("5=", line.Plain(11));
    r.Write("4=", s.code);
    r.Write("6=", s.flag ? "99" : s.targetHeight);
    r.Steps(line, {{21, "7="}, {22, "8="}, {31, "9="}});
}

void Gsi31Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    // Set before the block number is looked at, so a block that changes nothing counts as well.
    s.blockSinceShot = true;
    const std::string b = line.Plain(41);
    if (b == "5") {
        if (!line.Contains(" 42")) return;
        s.code = line.Plain(42);
        // The zeros go before the SYSTN test, so SYSTN00 also ends as RO.
        if (s.code.ends_with("00")) s.code.resize(s.code.size() - 2);
        if (s.code == "SYSTN") s.code = "RO";
        // Modifiers belong to one code; a new code starts without them.
        s.modifier1.clear();
        if (s.code.find("TREE") == std::string::npos) return;
        // A tree's attributes come in the next line, read as it stands; a measurement
        // there is no attribute line and is read as a line of its own.
        const GsiLine attributes = r.NextLine(false);
        if (TrimLeading(attributes.Text(), " ").starts_with("11")) {
            r.HandBack(GsiLine(TrimLeading(attributes.Text(), " "), attributes.Width()));
            return;
        }
        r.Steps(attributes, {{43, "91="}, {44, "92="}, {45, "93="}, {42, "94="}});
    } else if (b == "6") {
        WriteLongPointThree(r, line, {{42, "73="}, {43, "72="}, {44, "74="}});
    } else if (b == "17") {
        WriteLongPointThree(r, line, {{42, "91="}, {43, "92="}, {44, "93="}});
    } else if (b == "8") {
        const std::string v = line.Plain(42);
        // Value 2 adds a "C " and value 1 takes out every one added so far, leaving any "2D " in
        // place.
        if (v == "1")
            EraseAll(s.modifier1, "C ");
        else if (v == "2")
            s.modifier1 += "C ";
    } else if (b == "19") {
        s.modifier1 += "2D ";
    } else if (b == "14") {
        r.Write("99=", JoinedNonEmpty(line, 42, 45));
    }
}

void Gsi31Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    s.blockSinceShot = false;
    if (IsSetup(line)) {
        if (!s.code.empty()) r.Write("4=", s.code + " " + s.modifier1);
        r.Steps(line, {{11, "2="}, {88, "3="}, {84, "38="}, {85, "37="}, {86, "39="}});
        return;
    }
    // The code stays in the state and is written ahead of every measurement. Each modifier carries
    // its own trailing blank, so CURB with "2D " gives "CURB 2D ".
    if (!s.code.empty()) r.Write("4=", s.modifier1.empty() ? s.code : s.code + " " + s.modifier1);
    r.Write("5=", line.Plain(11));
    r.Steps(line, kGsiShotSteps);
}

// The code of blocks after the last measurement; after a measurement it was written.
void Gsi31End(GsiReading& r, const GsiLine&) {
    if (r.state.blockSinceShot) r.WriteIfAny("4=", r.state.code);
}

} // namespace rawconv
