/*
 * Turns a library's short name into the file to load, handing the shared search both the
 * "lib<name>.so" file name and the path compiled in for it.
 */
#include "LibraryFiles.h"

#include "platform/loader/SharedLibrary.h"

#include <map>

namespace vn::shell {

namespace {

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
    const auto place = BuildPlaces().find(name);
    // A name with no compiled-in place, such as one whose macro was not defined, passes an empty
    // string here instead of failing.
    return vn::LibraryFile("lib" + name + ".so",
                           place != BuildPlaces().end() ? place->second : std::string());
}

} // namespace vn::shell
