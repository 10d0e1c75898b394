// The survey file importer over all its registered modes: the first byte picks
// the mode (ImporterModes.h), the rest is the source file, loaded into a fresh
// raw grid file.
#include "FuzzSupport.h"
#include "ImporterModes.h"
#include "QuietHost.h"
#include "importer/VN5FileImporter.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static fuzz::QuietMessages quiet;
    static VN5FileImporter* control = [] {
        // The importer's log and settings go to the scratch folder.
        ::setenv("XDG_CONFIG_HOME", (fuzz::Scratch() / "config").c_str(), 1);
        ::setenv("VARNEL_DATA", (fuzz::Scratch() / "data").c_str(), 1);
        static fuzz::QuietLog log;
        vn::SetProgramLog(&log);
        auto* made = new VN5FileImporter;
        made->SetMessageRoutine(&quiet);
        return made;
    }();
    std::int32_t mode = fuzz::FuzzedImporterMode(data[0]);
    const std::string grid = (fuzz::Scratch() / "raw.grd").string();
    vn::grid::SaveGridFile(vn::grid::Grid(1, 1, 1, 0), grid);
    control->SetGridOutFile(grid);
    const std::string source =
        fuzz::WriteScratch("source.txt", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    (void)control->LoadFile(source, mode);
    return 0;
}
