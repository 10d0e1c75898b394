// The previous version's project: its archive unpacked (first byte 0) or its raw
// observation grid member made readable and loaded (any other first byte).
// Refused with an error naming the project, never a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VnError.h"
#include "exchange/OldProjectImports.h"
#include "platform/grid/Grid.h"

#include <filesystem>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::QuietProgram();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::filesystem::path folder = fuzz::Scratch() / "project";
    std::filesystem::create_directories(folder);
    try {
        if (data[0] == 0) {
            vn::exchange::UnpackVN4Archive(fuzz::WriteScratch("old.GEO", bytes), folder.string());
        } else {
            const std::string member = (folder / "temprac.grd").string();
            std::ofstream(member, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            const std::string readable = vn::exchange::ReadableRawGrid(member, "old.GEO");
            vn::grid::Grid raw;
            raw.LoadGrid(readable);
        }
    } catch (const std::exception& refused) {
        fuzz::Check(std::string(refused.what()).find("old.GEO") != std::string::npos ||
                        std::string(refused.what()).find("temprac") != std::string::npos,
                    "a refused project is not named");
    }
    vn::Err().Clear();
    return 0;
}
