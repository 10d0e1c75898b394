// Project archives: a restore either unpacks or fails leaving the work folder as
// it was, and never writes outside it; a single member comes out the same way.
#include "FuzzSupport.h"
#include "core/ProjectArchive.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive =
        fuzz::WriteScratch("project.VN5", std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path work = fuzz::Scratch() / "work", outside = fuzz::Scratch() / "outside";
    fs::remove_all(work);
    fs::remove_all(outside);
    fs::create_directories(work);
    fuzz::WriteScratch("work/RAW.GRD", "the user's work");
    try {
        VN5::RestoreFolder(archive, work.string());
    } catch (const std::exception&) {
        fuzz::Check(fs::exists(work / "RAW.GRD"), "a failed restore lost the user's file");
    }
    try {
        (void)VN5::ExtractLinkedFile(archive, "*", false, work.string());
    } catch (const std::exception&) {
    }
    for (const auto& entry : fs::directory_iterator(fuzz::Scratch())) {
        const std::string name = entry.path().filename().string();
        fuzz::Check(name == "project.VN5" || name == "work", "an archive wrote outside its folder");
    }
    return 0;
}
