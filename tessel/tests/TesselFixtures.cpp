#include "TesselFixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ModelFileSet.h"
#include "ModelFiles.h"
#include "PointDump.h"

namespace tessel_test {

void TesselTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    folder = std::filesystem::temp_directory_path() / ("tessel-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    TESSELLib::ModelState& m = TESSELLib::Model();
    m.debugMode = false;
    m.frameFactor = 0.1;
    m.reportsSuppressed = false;
    m.host = &host;
}

void TesselTest::TearDown() {
    // The whole state goes, so that nothing a test changed (settings, kept
    // records, the walk) reaches the next one, even when the test failed.
    TESSELLib::CloseModelFiles(TESSELLib::Model());
    TESSELLib::ResetModel();
    std::filesystem::remove_all(folder);
}

std::string TesselTest::WriteDump(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "VN5 Mass Triangulation Dump\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    std::string path = PathOf(name);
    WriteBytes(path, text);
    return path;
}

bool TesselTest::Index(const std::string& path) {
    return TESSELLib::IndexPointDump(TESSELLib::Model(), TESSELLib::ModelFileSet(path));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace tessel_test
