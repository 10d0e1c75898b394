#include "LibraryFiles.h"

#include "AppFolders.h"

#include <filesystem>
#include <map>

namespace vn::shell {

namespace {

namespace fs = std::filesystem;

// The build's own places for each library (set by shell/CMakeLists.txt).
const std::map<std::string, std::string>& BuildPlaces() {
    static const std::map<std::string, std::string> places = {
#ifdef VN_TESSEL_LIBRARY
        {"Tessel", VN_TESSEL_LIBRARY},
#endif
#ifdef VN_MENSOR_LIBRARY
        {"Mensor", VN_MENSOR_LIBRARY},
#endif
#ifdef VN_NETADJ_LIBRARY
        {"Netadj", VN_NETADJ_LIBRARY},
#endif
#ifdef VN_QPLFILEIN_LIBRARY
        {"QPLFileIn", VN_QPLFILEIN_LIBRARY},
#endif
#ifdef VN_IMPORTER_LIBRARY
        {"prjVN5FileImporter", VN_IMPORTER_LIBRARY},
#endif
    };
    return places;
}

} // namespace

std::string LibraryFile(const std::string& name) {
    const std::string file = "lib" + name + ".so";
    std::error_code ec;
    const fs::path program = ProgramFolder();
    if (!program.empty() && fs::exists(program / file, ec)) return (program / file).string();
    const auto place = BuildPlaces().find(name);
    if (place != BuildPlaces().end() && fs::exists(place->second, ec)) return place->second;
    return file;
}

} // namespace vn::shell
