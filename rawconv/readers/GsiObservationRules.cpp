// Rules of the GSI observation readers whose every record is a line of its own, and of
// the GSI coordinate lists.
#include "rawconv/readers/GsiRules.h"

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"

namespace rawconv {

namespace {

constexpr GsiStep kStationWithHeight[] = {{11, "2="}, {88, "3="}};

// Easting, northing and height from three words in a row as labels 38, 37, 39.
void Coordinates(GsiReading& r, const GsiLine& line, int eastingWord) {
    r.Steps(line, {{eastingWord, "38="}, {eastingWord + 1, "37="}, {eastingWord + 2, "39="}});
}

// Whether a line carries measurements (angles or a distance).
bool Measures(const GsiLine& line) {
    return line.Holds(21) || line.Holds(22) || line.Holds(31);
}

// A point line of the published layout: a point and its coordinates (words 81
// to 83), no measurement.
bool IsPointLine(const GsiLine& line) {
    return line.Holds(81) && !Measures(line);
}

// A station line: the reader's mark " 84..", or an instrument height (word 88)
// on a line without measurements, as the published station line "11 84 85 86
// 88" has it when the station has no coordinates.
bool IsStationLine(const GsiLine& line) {
    return line.Contains(" 84..") || (line.Holds(88) && !Measures(line));
}

// The feature code of a line: the reader's code word; a line without it takes
// the published code word 71.
std::string CodeOf(const GsiReading& r, const GsiLine& line) {
    const int word = r.row.codeWord;
    return line.Holds(word) || word == 71 ? line.Plain(word) : line.Plain(71);
}

// The station's coordinates (84 to 86) when the instrument recorded them: a
// set-up on a known station is then held at them, as the same set-up in a
// job file is. All-zero words, or a plan position of one word, mean no
// coordinates.
void StationCoordinates(GsiReading& r, const GsiLine& line) {
    if (line.Holds(84) && line.Holds(85) &&
        (!IsZeroGsiValue(line.Plain(84)) || !IsZeroGsiValue(line.Plain(85))))
        Coordinates(r, line, 84);
}

// Group A: point as 62 or 5 by the reference mark, the code as the row's extra makes
// it, and the measurements. Returns false for a station or point line, which it wrote.
bool GroupAShot(GsiReading& r, const GsiLine& line, bool codeTakesWord73) {
    if (IsStationLine(line)) {
        r.Steps(line, kStationWithHeight);
        StationCoordinates(r, line);
        return false;
    }
    std::string code = CodeOf(r, line);
    if (IsPointLine(line)) {
        r.Write("5=", line.Plain(11));
        r.WriteIfAny("4=", code);
        Coordinates(r, line, 81);
        return false;
    }
    const bool reference = code == r.row.referenceMark;
    r.Write(reference ? "62=" : "5=", line.Plain(11));
    if (codeTakesWord73 && !reference) {
        if (std::string a = line.Plain(73); !a.empty()) code += " " + a;
    }
    r.Write("4=", code);
    r.Steps(line, kGsiShotSteps);
    return true;
}

// Group B set-up of codes 5 and 43: the station line, then the reference shot's
// angles and distance from the next line.
void ReferenceSetup(GsiReading& r, const GsiLine& line) {
    r.Steps(line, {{11, "2="}, {88, "3="}, {79, "62="}, {87, "6="}});
    r.Steps(r.NextLine(), {{21, "7="}, {22, "8="}, {31, "9="}});
}

// An observation: the reader's mark " 87.." (a target height), or, on a line
// without one, measurements on a line that is no station line (no word 84 or
// 88), as the published layout writes a shot taken without a target height.
bool IsGroupBObservation(const GsiLine& line) {
    const bool measured = line.Contains(" 87..") || (Measures(line) && !line.Holds(84) && !line.Holds(88));
    return measured && !line.Contains(" 25.");
}

// The string rules of code 5: a "201 " code names a string; later codes refer to it.
std::string StringRuleCode(GsiState& s, const std::string& c) {
    if (c.empty()) return c;
    if (c.find("201 ") != std::string::npos) return s.stringName = c.substr(4);
    if (c.find("202") != std::string::npos) return s.stringName + " C";
    if (c.find("201") != std::string::npos) return s.stringName;
    if (c.find("CLS") != std::string::npos) return s.stringName + " CLS";
    return c;
}

// Code 43 appends the attributes of the "4" line before it, once.
std::string AttributedCode(GsiState& s, const std::string& code) {
    if (!s.flag) return code;
    std::string attributed = code + " " + s.attributeText;
    s.flag = false;
    s.attributeText.clear();
    return attributed;
}

void GroupBObservation(GsiReading& r, const GsiLine& line,
                       std::string (*codeRule)(GsiState&, const std::string&)) {
    const std::string word71 = line.Plain(71);
    r.Write(word71 == r.row.referenceMark ? "62=" : "5=", line.Plain(11));
    std::string code = TrimTrailing(word71, " ");
    if (codeRule) code = codeRule(r.state, code);
    r.WriteIfAny("4=", code);
    r.Steps(line, kGsiShotSteps);
}

// A coordinate record: a point and its place (a point line's words 81 to 83, a
// station's 84 to 86) with its code (71). A known point: it starts no set-up.
void CoordinateRecordAt(GsiReading& r, const GsiLine& line, int eastingWord) {
    r.Steps(line, {{11, "5="}, {71, "4=", GsiForm::Plain, true}});
    Coordinates(r, line, eastingWord);
}

// A station record of codes 5 and 40: a line with an instrument height (word
// 88) is a set-up, at the station's coordinates where the line gives them, as
// the published station line "11 84 85 86 88" does; a line of coordinates alone
// (a point line, or a station's coordinates) is a coordinate record.
void StationRecord(GsiReading& r, const GsiLine& line) {
    if (!line.Holds(88)) return CoordinateRecordAt(r, line, line.Contains(" 81") ? 81 : 84);
    r.Write("2=", line.Plain(11));
    StationCoordinates(r, line);
    r.Write("3=", line.Plain(88));
}

} // namespace

bool IsZeroGsiValue(std::string_view value) {
    return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
}

std::string WithoutStn(std::string name) {
    ReplaceAll(name, "STN", "");
    return name;
}

void GroupARecord(GsiReading& r, const GsiLine& line) {
    GroupAShot(r, line, false);
}

// Code 61 keeps a remark (word 72) after the measurements.
void Gsi61Record(GsiReading& r, const GsiLine& line) {
    if (GroupAShot(r, line, true)) r.WriteIfAny("99=", line.Trimmed(72, "+0 "));
}

void Gsi38Record(GsiReading& r, const GsiLine& line) {
    if (!GroupAShot(r, line, false)) return;
    if (const std::string a = line.Plain(72); !a.empty()) {
        if (CodeOf(r, line) == "TREE") {
            // Girth and spread as "0.6X12"; without an "X" the value is the spread.
            const std::size_t x = a.find('X');
            r.Write("91=", x == std::string::npos ? std::string() : a.substr(0, x));
            r.Write("92=", x == std::string::npos ? a : a.substr(x + 1));
        } else {
            r.Write("91=", a);
        }
    }
    r.WriteIfAny("99=", line.Plain(73));
}

void Gsi5Record(GsiReading& r, const GsiLine& line) {
    if (line.Contains(" 79...."))
        ReferenceSetup(r, line);
    else if (IsGroupBObservation(line))
        GroupBObservation(r, line, StringRuleCode);
    else
        StationRecord(r, line);
}

void Gsi40Record(GsiReading& r, const GsiLine& line) {
    if (line.Contains(" 88....")) {
        StationRecord(r, line);
    } else if (IsGroupBObservation(line)) {
        GroupBObservation(r, line, nullptr);
    } else {
        StationRecord(r, line);
    }
}

void Gsi43Record(GsiReading& r, const GsiLine& line) {
    if (line.Contains(" 79....")) {
        ReferenceSetup(r, line);
    } else if (IsGroupBObservation(line)) {
        GroupBObservation(r, line, AttributedCode);
    } else if (line.Contains(" 81")) {
        r.Steps(line, {{11, "62="}, {71, "4=", GsiForm::Plain, true}});
        Coordinates(r, line, 81);
    } else {
        StationRecord(r, line);
    }
}

void Gsi43Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    s.flag = false;
    for (int word : {42, 43, 44}) {
        if (line.Raw(word).empty()) continue;
        s.attributeText += " " + line.Millimetres(word);
        s.flag = true;
    }
    s.attributeText = TrimLeading(s.attributeText, " ");
}

void Gsi63Block(GsiReading& r, const GsiLine& line) {
    if (std::string code = line.Plain(41); !code.empty()) r.state.code = std::move(code);
}

void Gsi63Record(GsiReading& r, const GsiLine& line) {
    // A line holding a point's easting (81) after its first character, whatever the
    // word's information characters ("81...0" or the published "81..10").
    if (line.Text().find(" 81..", 1) == std::string::npos) return;
    const std::string e = line.Plain(81), n = line.Plain(82), h = line.Plain(83);
    if (IsZeroGsiValue(e) && IsZeroGsiValue(n) && IsZeroGsiValue(h)) return;
    r.Write("5=", line.Plain(11));
    r.WriteIfAny("4=", r.state.code);
    r.Write("38=", e);
    r.Write("37=", n);
    r.Write("39=", h);
}

// The first line gives the job number; three more header lines follow.
void Gsi45Start(GsiReading& r) {
    r.WriteIfAny("50=", r.NextLine(false).Plain(42));
    for (int i = 0; i < 3 && !r.AtEnd(); ++i) r.NextLine(false);
}

void Gsi45Block(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    s.code = line.Plain(42);
    if (const std::string number = line.Plain(43); !number.empty()) {
        // The number padded so that code and number make at least four characters.
        if (s.code.size() + number.size() < 4) s.code.append(4 - s.code.size() - number.size(), '0');
        s.code += number;
    }
    s.flag = true;
}

void Gsi45Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    if (line.Contains(" 79....")) {
        r.Steps(line, kStationWithHeight);
        Coordinates(r, line, 84);
        s.code = "RO";
        s.flag = true;
        return;
    }
    if (line.Contains(" 84...") || line.Contains(" 81..")) return;
    r.Write("5=", line.Plain(11));
    if (s.flag) r.Write("4=", s.code);
    s.flag = false;
    r.Steps(line, {{87, "6=", GsiForm::Plain, true}, {21, "7="}, {22, "8="}});
    if (const std::string d = line.Plain(31); !IsZeroGsiValue(d)) r.Write("9=", d);
}

void Gsi53Block(GsiReading& r, const GsiLine& line) {
    const int type = ParseLeadingInt(line.Plain(41));
    if (type == 5) {
        r.state.code = line.Plain(42);
        r.state.flag = true;
    } else if (type == 20) {
        r.Write("50=", line.Trimmed(42, "+0 "));
    }
}

// Codes 53 and 64 differ in their marks: set-up, station coordinates, and (64) a
// target-coordinate station.
void Gsi53Record(GsiReading& r, const GsiLine& line) {
    GsiState& s = r.state;
    const auto& marks = r.row.marks;
    if (line.Contains(marks[0])) {
        r.Steps(line, kStationWithHeight);
    } else if (line.Contains(marks[1])) {
        // A station's coordinates, and (64) a target's: coordinate records, no set-up.
        r.Steps(line, {{11, "5="}, {84, "38="}, {85, "37="}, {86, "39=", GsiForm::Plain, true}});
    } else if (!marks[2].empty() && line.Contains(marks[2]) && !line.Contains(" 31..")) {
        r.Steps(line, {{11, "5="}, {81, "38="}, {82, "37="}, {83, "39=", GsiForm::Plain, true}});
    } else {
        r.Write("5=", line.Plain(11));
        if (s.flag) r.Write("4=", s.code);
        s.flag = false;
        const std::string height = line.Plain(87);
        r.Write("6=", IsZeroGsiValue(height) ? "99" : height);
        r.Steps(line, {{21, "7="}, {22, "8="}});
        if (const std::string d = line.Plain(31); !IsZeroGsiValue(d)) r.Write("9=", d);
    }
}

void CoordinateRecord(GsiReading& r, const GsiLine& line) {
    r.Steps(line, {{11, "5="}, {71, "4=", GsiForm::Plain, true}});
    Coordinates(r, line, 81);
}

} // namespace rawconv
