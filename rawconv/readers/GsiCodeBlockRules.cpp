// Rules of the GSI readers whose code blocks are written when they come.
#include "rawconv/readers/GsiRules.h"

#include "rawconv/CNumbers.h"

namespace rawconv {

namespace {

int BlockNumber(const GsiLine& line) {
    return ParseLeadingInt(line.Plain(41));
}

// A code of code 66: a leading sign and the zeros behind it move to the end
// (+000KERB gives KERB+).
std::string SignAtEnd(std::string code) {
    // A code without a sign is returned whole, with any leading zeros it has.
    if (code.empty() || (code[0] != '+' && code[0] != '-')) return code;
    const char sign = code[0];
    return TrimLeading(std::string_view(code).substr(1), "0") + sign;
}

// Without a trailing ".0000": 12.0000 gives 12, 1.00005 stays.
std::string WithoutZeroDecimals(std::string value) {
    // Five characters are the point and its four zeros, so 0.0000 gives 0, while 12.000 has too
    // few zeros and stays.
    if (value.ends_with(".0000")) value.resize(value.size() - 5);
    return value;
}

} // namespace

// The set-up block of codes 11 and 35: station, height, reference point, then the
// reference shot from the next line.
void RoSetupBlock(GsiReading& r, const GsiLine& line) {
    r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::Millimetres}, {44, "5="}});
    r.WriteRaw("4=RO");
    // The reference shot is taken from the input here and not handed back, so it is not read a
    // second time as a measurement.
    r.Steps(r.NextLine(), {{87, "6="}, {21, "7="}, {22, "8="}, {31, "9=", GsiForm::Plain, true}});
}

// Nothing is held in the state: each known block goes straight to the output, and any other number
// is passed over.
void Gsi34Block(GsiReading& r, const GsiLine& line) {
    const std::string b = line.Plain(41);
    if (b == "1")
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::PointThreeOfPlain}});
    else if (b == "2")
        r.Steps(line, {{42, "6=", GsiForm::PointThreeOfPlain}});
    else if (b == "5")
        r.Steps(line, {{42, "4="}});
}

void Gsi20Block(GsiReading& r, const GsiLine& line) {
    const std::string b = line.Plain(41);
    if (b == "1")
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::Millimetres}});
    else if (b == "2")
        r.Steps(line, {{42, "6=", GsiForm::Millimetres}});
}

// The block is chosen by number, not by text as in Gsi20Block, and the words are written without a
// unit conversion.
void Gsi50Block(GsiReading& r, const GsiLine& line) {
    switch (BlockNumber(line)) {
    case 1:
        r.Steps(line, {{42, "2="}, {43, "3="}});
        break;
    case 2:
        r.Steps(line, {{42, "6="}});
        break;
    case 5:
        r.Steps(line, {{42, "4="}});
        break;
    case 6:
        r.Steps(line, {{42, "91="}});
        break;
    case 20:
        r.Steps(line, {{42, "50="}});
        break;
    default:
        break;
    }
}

void Gsi21Block(GsiReading& r, const GsiLine& line) {
    const std::string b = line.Plain(41);
    if (b == "1") {
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::Millimetres}});
    } else if (b == "2") {
        r.Steps(line, {{42, "6=", GsiForm::Millimetres, true}});
        r.Write("4=", "RO");
    } else {
        // Any number other than 1 and 2 is itself the code: block 35 writes 4=35, with its height
        // and attributes behind it.
        r.Write("4=", b);
        r.Steps(line, {{42, "6=", GsiForm::Millimetres, true},
                       {43, "91=", GsiForm::Millimetres, true},
                       {44, "92=", GsiForm::Millimetres, true}});
    }
}

// Block 1 is written at once; blocks 2 and 4 hold their attributes until Gsi11Record has written
// the next shot.
void Gsi11Block(GsiReading& r, const GsiLine& line) {
    const int n = BlockNumber(line);
    if (n == 1) {
        RoSetupBlock(r, line);
    } else if (n == 2 || n == 4) {
        GsiState& s = r.state;
        for (auto [word, label] : {std::pair{42, 91}, std::pair{43, 92}}) {
            // Each slot, indexed by its output label, is emptied first, so a block with only word
            // 42 does not keep the 92 value of the block before.
            s.words[label].clear();
            if (line.Raw(word).empty()) continue;
            s.words[label] = line.Millimetres(word);
            s.flag = true;
        }
    }
}

void Gsi11Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    r.Write("5=", line.Plain(11));
    std::string code = line.Plain(71);
    // "X" closes the last code's figure; the last code stays.
    if (code == "X")
        code = s.lastCode + " X";
    else
        s.lastCode = code;
    r.Write("4=", code);
    r.Steps(line, kGsiShotSteps);
    // The flag, not the text of the slots, tells that attributes are waiting. Lowering it after
    // the write keeps them from going out again with the next shot.
    if (!s.flag) return;
    r.WriteIfAny("91=", s.words[91]);
    r.WriteIfAny("92=", s.words[92]);
    s.flag = false;
}

void Gsi33Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    const std::string b = line.Plain(41);
    if (b == "70") {
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::PointThreeOfPlain}});
        return;
    }
    if (b != "75") return;
    if (const std::string height = line.Plain(42); !height.empty()) r.Write("6=", PointThree(height));
    std::string code = line.Plain(43);
    if (code == "99") code = "RO";
    // This must come before the code is stored below, as it reads the code of an earlier block.
    if (code == "995") code = s.lastCode; // the same code again
    // An ending 01 becomes " C", so 1201 gives "12 C"; that form is stored, and a following 995
    // repeats it.
    if (code.ends_with("01")) code = code.substr(0, code.size() - 2) + " C";
    // An empty code writes no 4= line and leaves the last code as it was.
    if (!code.empty()) {
        if (code == "996")
            code = s.lastCode + " IGL";
        else
            s.lastCode = code;
        r.Write("4=", code);
    }
    r.Steps(line, {{44, "91=", GsiForm::Plain, true}, {76, "99=", GsiForm::Plain, true}});
}

// Unlike Gsi33Block, this keeps no last code; 99 is the one code it translates.
void Gsi36Block(GsiReading& r, const GsiLine& line) {
    const std::string b = line.Plain(41);
    if (b == "70") {
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::PointThreeOfPlain}});
        return;
    }
    if (b != "75") return;
    r.Write("6=", PointThree(line.Plain(42)));
    std::string code = line.Plain(43);
    r.Write("4=", code == "99" ? "RO" : code);
    for (auto [word, label] : {std::pair{44, "91="}, std::pair{45, "92="}}) {
        // The zeros are cut after the point is set, so 0.500 becomes .500.
        if (const std::string v = line.Trimmed(word, "+"); !v.empty())
            r.Write(label, TrimLeading(PointThree(v), "0"));
    }
}

void Gsi66Block(GsiReading& r, const GsiLine& line) {
    const int n = BlockNumber(line);
    if (n == 1) {
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::Millimetres}});
        // The code is only stored here; Gsi66Record writes it with each uncoded shot that follows.
        r.state.code = "RO";
    } else if (n == 6) {
        r.Steps(line, {{42, "72=", GsiForm::Millimetres}, {43, "73=", GsiForm::Millimetres}});
    }
}

void Gsi66Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    r.Write("5=", line.Plain(11));
    // Only blanks are cut from the raw word, because SignAtEnd needs the sign and zeros in front.
    const std::string code = TrimTrailing(TrimLeading(line.Raw(71), " "), " ");
    if (code.empty()) {
        // After a set-up every uncoded shot is a reference shot until a coded one.
        if (s.code == "RO") r.Write("4=", "RO");
    } else {
        // Storing the new code replaces RO, so an uncoded shot after this one gets no 4= line.
        s.code = SignAtEnd(code);
        r.Write("4=", s.code);
    }
    r.Write("6=", line.Plain(87));
    // Angles keep their leading zeros: 095.00000.
    r.Write("7=", line.Trimmed(21, "+"));
    r.Write("8=", line.Trimmed(22, "+"));
    r.Write("9=", line.Plain(31));
}

void Gsi41Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    s.code = line.Plain(41);
    if (s.code != "777") {
        // Words 42 to 45 go to slots 91 to 94, the labels they are written under: 42 + 49 = 91.
        // All four are overwritten, so none is left from an earlier block.
        for (int word = 42; word <= 45; ++word) s.words[word + 49] = WithoutZeroDecimals(line.Plain(word));
        return;
    }
    s.code = "RO";
    // Taken before the test for a repeated set-up, so a new reference point counts even when
    // station and height are unchanged.
    s.referencePoint = line.Plain(43);
    std::string station = line.Plain(42), height = line.Plain(44);
    // Both must match; the same station with a new height is written again.
    if (station == s.stationName && height == s.instrumentHeight) return; // the same set-up again
    s.stationName = std::move(station);
    s.instrumentHeight = std::move(height);
    r.Write("2=", s.stationName);
    r.Write("3=", s.instrumentHeight);
}

void Gsi41Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    if (line.Contains("84...")) {
        r.Steps(line, {{11, "2="}, {84, "38="}, {85, "37="}, {86, "39="}, {88, "3="}});
        return;
    }
    // While the code is RO, the shot is numbered with the reference point of the set-up block, not
    // with its own word 11.
    r.Write("5=", s.code == "RO" ? s.referencePoint : line.Plain(11));
    r.WriteIfAny("4=", s.code);
    // The slots are not cleared, so the attributes go with each further shot until a block
    // replaces them.
    for (int label = 91; label <= 94; ++label) r.WriteIfAny(std::to_string(label) + "=", s.words[label]);
    for (const GsiStep& step : kGsiShotSteps) r.WriteIfAny(step.label, line.Plain(step.word));
}

} // namespace rawconv
