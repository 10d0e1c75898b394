// The field-code parser against the self-test library: the first byte picks the
// numbering style and global-spaces option, the rest is the code as typed. A code
// is read or refused through the error convention, never a crash.
#include "FuzzSupport.h"
#include "QuietHost.h"
#include "core/VnError.h"
#include "survey/FieldCodeSelfTest.h"
#include "survey/frmLib.h"
#include "survey/modMyGetFeature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static fuzz::QuietMessages quiet;
    static fuzz::QuietLog log;
    static frmLib* lib = [] {
        vn::SetMessageRoutine(&quiet);
        vn::SetProgramLog(&log);
        auto* made = new frmLib;
        modMyGetFeature::BuildSelfTestLibrary(*made);
        return made;
    }();
    const auto& settings = modMyGetFeature::SelfTestSettings();
    modMyGetFeature::SetParserSetting(*lib, settings[data[0] % settings.size()]);
    std::string code(reinterpret_cast<const char*>(data + 1), size - 1);
    FeatureDefinition record;
    try {
        (void)modMyGetFeature::MyGetFeature(lib->Table(), code, record);
    } catch (const vn::VnError&) {
    }
    vn::Err().Clear();
    return 0;
}
