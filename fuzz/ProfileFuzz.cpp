// Settings files: any bytes list their sections and keys and read values.
#include "FuzzSupport.h"
#include "platform/profile/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratch("settings.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    vn::profile::ForgetCachedFiles();
    for (const std::string& section : vn::profile::SectionNames(path))
        for (const std::string& key : vn::profile::KeyNames(path, section))
            (void)vn::profile::GetString(path, section, key, "");
    return 0;
}
