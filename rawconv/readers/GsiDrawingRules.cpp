// Rules of the GSI reader with drawing commands: code blocks of nine kinds set a feature
// code, a string name, modifier words, dimensions and heights that each measurement
// writes.
#include "rawconv/readers/GsiRules.h"

#include "rawconv/CNumbers.h"

namespace rawconv {

namespace {

// Feature codes whose first dimension is a number in the drawing, written with "%f".
constexpr std::string_view kNumericDimensionCodes =
    ",DZ,DH,FD,FN,FP,FZ,HE,HG,R,RZ,RH,SP,SZ,TC,TZ,WALL,WL,WZ,";

// Indexes into GsiState::words that equal the labels the record writes them under, 91= to 93=.
constexpr int kDimension1 = 91, kDimension2 = 92, kDimension3 = 93;

// Kind 1: the feature code, and a string name or three dimensions.
void FeatureBlock(GsiState& s, const GsiLine& line, std::string code) {
    // The trim comes before the test for a final S, since that test looks at the last character
    // left.
    code = TrimTrailing(code, "01");
    // A new feature code drops both modifiers, so drawing and line blocks count only when they
    // follow it.
    s.modifier1.clear();
    s.modifier2.clear();
    if (code.ends_with('S')) {
        code.pop_back();
        // With an S, word 42 is a name: code "FS" with "12" in word 42 is kept as "F" and "12".
        s.stringName = line.Plain(42);
        s.words[kDimension2].clear();
        s.words[kDimension3].clear();
        s.words[kDimension1].clear();
        // The highest word present wins: with 43 and 45 both there, 45 becomes the first
        // dimension.
        for (int word : {45, 44, 43}) {
            if (line.Raw(word).empty()) continue;
            s.words[kDimension1] = line.Dimension(word);
            break;
        }
    } else {
        s.stringName.clear();
        s.words[kDimension1] = line.Dimension(42);
        s.words[kDimension2] = line.Dimension(43);
        s.words[kDimension3] = line.Dimension(44);
    }
    s.code = std::move(code);
}

// Kind 3: how the point is drawn.
void DrawingBlock(GsiState& s, char first) {
    if (first == '#')
        s.modifier1 = " 2D";
    else if (first == 'F' || first == 'M')
        s.modifier1 = " Exclude";
    else if (first == 'P') {
        // Appended to the line modifier, so " GAP" becomes " GAP TextOff"; modifier1 stays as it
        // was.
        if (s.modifier2 != " REC2P:") s.modifier2 += " TextOff";
    } else
        s.modifier1.clear();
}

// Kind 4: how the line through the point is drawn.
void LineBlock(GsiState& s, char first) {
    // Each known letter replaces the whole modifier, a " TextOff" included. Case matters only for
    // J and j; other letters, or no code, change nothing.
    switch (first) {
    case 'C':
    case 'c':
        s.modifier2 = " C";
        break;
    case 'G':
    case 'g':
        s.modifier2 = " GAP";
        break;
    case 'J':
        s.modifier2 = " REC2P:";
        break;
    case 'j':
        s.modifier2 = " CLOSE";
        break;
    case 'S':
    case 's':
        s.modifier2.clear();
        break;
    default:
        break;
    }
}

// Dimensions and words 72 and 73 serve one record, while code, string name and modifiers carry on.
// The value is emptied even when the frame holds back the write.
void WriteAndEmpty(GsiReading& r, std::string_view label, std::string& value) {
    r.WriteIfAny(label, value);
    value.clear();
}

} // namespace

void Gsi24Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    const std::string raw = line.Raw(41);
    // The kind is the ninth character of the raw word; a shorter word falls to the default case
    // and is ignored.
    const char kind = raw.size() >= 9 ? raw[8] : '\0';
    const std::string code = line.Plain(41);
    const char first = code.empty() ? '\0' : code[0];
    switch (kind) {
    case '1':
        FeatureBlock(s, line, code);
        break;
    case '2':
        s.targetHeight = line.Millimetres(42);
        break;
    case '3':
        DrawingBlock(s, first);
        break;
    case '4':
        LineBlock(s, first);
        break;
    case '5':
        s.words[first == 'L' ? 73 : 72] = line.MillimetresSigned(42);
        break;
    case '6':
        s.referencePoint = line.Plain(42);
        s.code = "RO";
        s.targetHeight = line.Millimetres(43);
        // Makes the next record write this reference point instead of its own word 11.
        s.flag = true;
        break;
    case '7':
        r.Steps(line, {{42, "2="}, {43, "3=", GsiForm::Millimetres}});
        break;
    case '8':
        r.Steps(line, {{44, "2="}, {45, "3=", GsiForm::Millimetres}});
        break;
    case '9':
        r.Steps(line, {{42, "99="}});
        break;
    default:
        break;
    }
}

void Gsi24Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    // The reference record neither writes nor empties pending dimensions; they wait for the next
    // ordinary record.
    if (s.flag) {
        r.Write("5=", s.referencePoint);
        r.Write("4=", s.code);
        r.Write("6=", s.targetHeight);
        s.flag = false;
    } else {
        r.Write("5=", line.Plain(11));
        // Code "F", string "12" and modifier " C" give "F12 C".
        r.Write("4=", s.code + s.stringName + s.modifier1 + s.modifier2);
        if (s.modifier1 == " 2D")
            r.WriteRaw("6=99");
        else
            r.Write("6=", s.targetHeight);
        std::string& d1 = s.words[kDimension1];
        // The commas force a whole-code match: "R" is found, but "H" is not found inside "DH".
        // "0.5" then becomes "0.500000"; an empty dimension stays empty.
        if (!d1.empty() && kNumericDimensionCodes.find("," + s.code + ",") != std::string_view::npos)
            d1 = FormatC("%f", ParseLeadingNumber(d1));
        WriteAndEmpty(r, "91=", d1);
        WriteAndEmpty(r, "92=", s.words[kDimension2]);
        WriteAndEmpty(r, "93=", s.words[kDimension3]);
        WriteAndEmpty(r, "72=", s.words[72]);
        WriteAndEmpty(r, "73=", s.words[73]);
    }
    r.Steps(line, {{21, "7="}, {22, "8="}, {31, "9="}});
}

} // namespace rawconv
