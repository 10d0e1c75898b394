// The road editor's files: a TRD alignment, an XGD horizontal and VGD vertical
// definition (comma text in the grids' layout; the VGD's intersection points made
// into elements), a road template, and the road folder's grid files. The first
// byte picks the file; read, or refused naming the file, never a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VnError.h"
#include "platform/grid/GridFile.h"
#include "tools/roads/HorizontalEditing.h"
#include "tools/roads/RoadGrids.h"
#include "tools/roads/RoadTemplates.h"
#include "tools/roads/VerticalEditing.h"

#include <filesystem>

using namespace vn::roads;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::QuietProgram();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    RoadGrids grids;
    ResetGrids(grids);
    try {
        switch (data[0] % 5) {
        case 0:
            (void)ImportTrd(grids.gridHRZ, fuzz::WriteScratch("road.TRD", bytes));
            break;
        case 1:
            LoadCommaTextRows(grids.gridHRZ, fuzz::WriteScratch("road.XGD", bytes), true);
            (void)FirstStartChain(grids.gridHRZ);
            (void)LastStartChain(grids.gridHRZ);
            break;
        case 2:
            LoadCommaTextRows(grids.gridVRT, fuzz::WriteScratch("road.VGD", bytes), true);
            ConvertVipsToElements(grids.gridVRT);
            break;
        case 3: {
            const std::filesystem::path folder = fuzz::Scratch() / "templates";
            std::filesystem::create_directories(folder);
            std::ofstream(TemplatePath(folder.string(), "ROAD"), std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (LoadTemplateFile(grids.gridTMPdef, folder.string(), "ROAD"))
                (void)FindFeature(TemplateFeatures(grids.gridTMPdef), "EP");
            break;
        }
        default: {
            const std::filesystem::path folder = fuzz::Scratch() / "road";
            std::filesystem::create_directories(folder);
            std::ofstream((folder / "HRZ.GRD").string(), std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            LoadGridFiles(grids, folder.string());
            break;
        }
        }
    } catch (const vn::grid::GridFileError& refused) {
        fuzz::Check(std::string(refused.what()).find("road") != std::string::npos ||
                        std::string(refused.what()).find("ROAD") != std::string::npos ||
                        std::string(refused.what()).find("GRD") != std::string::npos,
                    "a refused road file is not named");
    }
    vn::Err().Clear();
    return 0;
}
