// The feature library file: refused naming the fault, or read into a table the
// field-code parser can look codes up in.
#include "FuzzSupport.h"
#include "QuietHost.h"
#include "core/VnError.h"
#include "survey/LibraryTable.h"
#include "survey/frmLib.h"
#include "survey/modMyGetFeature.h"

#include <stdexcept>

// Each input becomes a scratch file that is read as a grid; a table built from that grid then
// answers four fixed codes, unless the read throws and ends the input early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietLog log;
    // The static initialiser runs on the first input only, and the log is static too, so the
    // pointer stays valid for later inputs.
    static const bool quiet = (vn::SetProgramLog(&log), true);
    (void)quiet;
    const std::string path =
        fuzz::WriteScratch("LOCALCOPY.LIB", std::string_view(reinterpret_cast<const char*>(data), size));
    vn::grid::Grid grid;
    try {
        grid = ReadLibraryFile(path);
    } catch (const std::exception& e) {
        fuzz::Check(std::string(e.what()).find("LOCALCOPY.LIB") != std::string::npos,
                    "a refused library file is not named");
        vn::Err().Clear();
        return 0;
    }
    const LibraryTable table(grid);
    for (const char* typed : {"KERB1", "TREE 0.5 12", "k#12 x", "STATION"}) {
        std::string code = typed;
        FeatureDefinition record;
        // Caught inside the loop, so one refused code does not keep the remaining ones from being
        // tried.
        try {
            (void)modMyGetFeature::MyGetFeature(table, code, record);
        } catch (const vn::VnError&) {
        }
    }
    vn::Err().Clear();
    return 0;
}
