#include "FieldCodeSelfTest.h"

#include <sstream>
#include <stdexcept>

#include "core/Messages.h"
#include "core/VnError.h"
#include "frmLib.h"
#include "modMyGetFeature.h"

namespace modMyGetFeature {

namespace {

// Methods and start/end choices as the panes list them.
constexpr int kEndChoice = 2;
constexpr int kWidthsMethod = 16;
constexpr int kStringType = 1;
constexpr int kPointType = 0;

void AddFeature(frmLib& lib, const std::string& name, int type, const std::string& code) {
    int section = lib.FindSection(name).Row();
    lib.MakeCurrent(section);
    lib.feature.cboFeatType = type;
    lib.AddToSection(lib.FindSection(name), code);
    lib.MakeCurrent(0); // stores the feature pane
}

// Records of the readings a self-test compares.
bool Differs(const ExpectedReading& want, bool result, const FeatureDefinition& got) {
    return want.result != result || want.name != got.Name || want.stringNumber != got.StringNumber ||
           want.ends != (got.StartEnd == 2) || want.warnings.empty() != got.Warnings.empty();
}

} // namespace

ExpectedReading ParseExpectedReading(const std::string& text) {
    ExpectedReading reading;
    std::istringstream words(text);
    std::string word;
    words >> word;
    reading.result = word == "T";
    while (words >> word) {
        if (word == "end")
            reading.ends = true;
        else if (word[0] == '#')
            reading.stringNumber = word.substr(1);
        else if (word[0] == '[')
            reading.warnings = word.substr(1, word.size() - 2);
        else
            reading.name = word;
    }
    return reading;
}

const std::array<ParserSetting, 8>& SelfTestSettings() {
    static const std::array<ParserSetting, 8> settings = {{
        {0, true},
        {1, true},
        {2, true},
        {3, true},
        {0, false},
        {1, false},
        {2, false},
        {3, false},
    }};
    return settings;
}

const std::vector<SelfTestCase>& SelfTestCases() {
    static const std::vector<SelfTestCase> cases = {
        // clang-format off
        {"K", {"T Kerb", "T Kerb #0 [n]", "T Kerb", "T Kerb #0 [n]", "T Kerb", "T Kerb #0 [n]", "T Kerb", "T Kerb #0 [n]"}},
        {"K(1)", {"F K(1)", "T Kerb #1", "T Kerb #1", "T Kerb #(1)", "F K(1)", "T Kerb #1", "T Kerb #1", "T Kerb #(1)"}},
        {"K#1", {"T Kerb #1", "T Kerb #1", "T Kerb #1", "T Kerb #1", "T Kerb #1", "T Kerb #1", "T Kerb #1", "T Kerb #1"}},
        {"K E", {"T Kerb end", "T Kerb #0 [ne]", "T Kerb end", "T Kerb #0 [ne]", "T Kerb end", "T Kerb #0 [ne]", "T Kerb end", "T Kerb #0 [ne]"}},
        {"KE", {"F KE", "F KE", "F KE", "T Kerb #E", "T Kerb end", "F KE", "T Kerb end", "T Kerb #E"}},
        {"K1", {"F K1", "T Kerb #1", "T Kerb #1", "T Kerb #1", "F K1", "T Kerb #1", "T Kerb #1", "T Kerb #1"}},
        {"K1E", {"F K1E", "F K1E", "F K1E", "T Kerb #1E", "F K1 end", "F K1E", "T Kerb #1 end", "T Kerb #1E"}},
        {"K1 E", {"F K1 end", "T Kerb #1 [e]", "T Kerb #1 end", "T Kerb #1 [e]", "F K1 end", "T Kerb #1 [e]", "T Kerb #1 end", "T Kerb #1 [e]"}},
        {"KE1", {"F KE1", "F KE #1", "F KE #1", "T Kerb #E1", "F KE1", "F KE #1", "T Kerb #1 end", "T Kerb #E1"}},
        {"Z", {"F Z", "F Z", "F Z", "F Z", "F Z", "F Z", "F Z", "F Z"}},
        {"Z E", {"F Z end", "F Z [e]", "F Z end", "F Z [e]", "F Z end", "F Z [e]", "F Z end", "F Z [e]"}},
        {"ZE", {"F ZE", "F ZE", "F ZE", "F ZE", "F Z end", "F ZE", "F Z end", "F ZE"}},
        {"Z1", {"F Z1", "F Z #1", "F Z #1", "F Z #1", "F Z1", "F Z #1", "F Z #1", "F Z #1"}},
        {"Z1E", {"F Z1E", "F Z1E", "F Z1E", "F Z #1E", "F Z1 end", "F Z1E", "F Z #1 end", "F Z #1E"}},
        {"Z1 E", {"F Z1 end", "F Z #1 [e]", "F Z #1 end", "F Z #1 [e]", "F Z1 end", "F Z #1 [e]", "F Z #1 end", "F Z #1 [e]"}},
        {"ZE1", {"F ZE1", "F ZE #1", "F ZE #1", "F ZE #1", "F ZE1", "F ZE #1", "F Z #1 end", "F ZE #1"}},
        {"L", {"T Level", "T Level", "T Level", "T Level", "T Level", "T Level", "T Level", "T Level"}},
        {"L E", {"T Level end [p]", "T Level [pe]", "T Level end [p]", "T Level [pe]", "T Level end [p]", "T Level [pe]", "T Level end [p]", "T Level [pe]"}},
        {"LE", {"F LE", "F LE", "F LE", "F LE", "F LE", "F LE", "F LE", "F LE"}},
        {"L1E", {"F L1E", "F L1E", "F L1E", "F L1E", "F L1E", "F L1E", "F L1E", "F L1E"}},
        {"L1 E", {"F L1 end", "F L1 [e]", "F L1 end", "F L1 [e]", "F L1 end", "F L1 [e]", "F L1 end", "F L1 [e]"}},
        {"LE1", {"F LE1", "F LE #1", "F LE #1", "F LE1", "F LE1", "F LE #1", "F LE #1", "F LE1"}},
        // clang-format on
    };
    return cases;
}

void BuildSelfTestLibrary(frmLib& lib) {
    lib.CreateNewLibrary();
    if (lib.gridLib.Rows() == 0) throw std::runtime_error("Problem with Library");
    int end = lib.AddToSection(lib.FindSection("Global Settings"), "E").Row();
    lib.MakeCurrent(end);
    lib.fieldCode.cboFieldStart = kEndChoice;
    AddFeature(lib, "Kerb", kStringType, "K");
    AddFeature(lib, "Level", kPointType, "L");
    AddFeature(lib, "Hedge", kStringType, "H");
    int hedge = lib.AddToSection(lib.FindSection("Hedge"), "H").Row();
    lib.MakeCurrent(hedge);
    lib.fieldCode.cboFieldFeatGen = kWidthsMethod;
    lib.fieldCode.txtD1 = "5";
    lib.fieldCode.txtD2 = "5";
    lib.MakeCurrent(0);
}

void SetParserSetting(frmLib& lib, const ParserSetting& setting) {
    lib.MakeCurrent(0);
    lib.globals.cboStrNumStyle = setting.style;
    lib.globals.chkGlobalSpaces = setting.globalSpaces;
    lib.MakeCurrent(0); // stores the globals pane into row 0
}

int ZebTestGetFeature() {
    return vn::Guarded("ZebTestGetFeature", 836, [] {
        frmLib lib; // a library of its own: the project's stays as it is
        try {
            BuildSelfTestLibrary(lib);
        } catch (const std::exception&) {
            VN5::ShowMessage("Problem with Library", vb::OKOnly, vn::kProgramTitle);
            return 0;
        }
        int differing = 0;
        const auto& settings = SelfTestSettings();
        for (std::size_t s = 0; s < settings.size(); ++s) {
            SetParserSetting(lib, settings[s]);
            for (const SelfTestCase& c : SelfTestCases()) {
                FeatureDefinition record;
                ResetFeature(record);
                std::string code = c.code;
                bool result = MyGetFeature(lib.Table(), code, record);
                if (!Differs(ParseExpectedReading(c.expected[s]), result, record)) continue;
                ++differing;
                VN5::ShowMessage(c.code, vb::OKOnly, vn::kProgramTitle);
            }
        }
        return differing;
    });
}

} // namespace modMyGetFeature
