// Numbers, angles and expressions typed by users or read from files.
#include "FuzzSupport.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/clsMathParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)vb::Val(text);
    (void)vb::ParseNumber(text);
    (void)Qivutils::DMSToRad(text);
    try {
        (void)VN5::enteredAsDMS(text);
    } catch (const vn::VnError&) {
    }
    clsMathParse parse;
    (void)parse.Expression(text);
    return 0;
}
