#pragma once
// The field-code parser's self-test (command "zebtestgetfeature"): a library of
// its own with the global code "E" (end), the features Kerb (string, code K),
// Level (point, code L) and Hedge (string, code H: widths, dimensions 5 and 5),
// and the table of codes and their expected readings under the four numbering
// styles with global spaces on and off. The self-test builds that library in a
// library window of its own, so the project's library and options are never
// touched.
#include <array>
#include <string>
#include <vector>

class frmLib;

namespace modMyGetFeature {

// One expected reading, written as in the table: "T" or "F", the name, "#" and
// the string number when there is one, "end" when the string ends, and the
// warnings in brackets (n no string number, e string end, p point end).
struct ExpectedReading {
    bool result = false;
    std::string name;
    std::string stringNumber;
    bool ends = false;
    std::string warnings; // the letters n, e, p in the order given
};
ExpectedReading ParseExpectedReading(const std::string& text);

// The eight settings in table order: styles 0 to 3 with spaces on, then off.
struct ParserSetting {
    int style;
    bool globalSpaces;
};
const std::array<ParserSetting, 8>& SelfTestSettings();

struct SelfTestCase {
    std::string code;
    std::array<std::string, 8> expected; // per setting, in table order
};
const std::vector<SelfTestCase>& SelfTestCases();

// Builds the test library in a library window (through its panes and section operations).
void BuildSelfTestLibrary(frmLib& lib);
// Sets the library's numbering style and global-spaces option through its globals pane.
void SetParserSetting(frmLib& lib, const ParserSetting& setting);

// Runs the self-test; shows one message (OK, "Orlith Varnel", the code) per case
// that differs and returns how many did.
int ZebTestGetFeature();

} // namespace modMyGetFeature
