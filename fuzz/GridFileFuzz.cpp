// Grid files: any bytes are read or refused with the grid file error; a grid that
// was read saves, reads back and saves again to the same bytes.
#include "FuzzSupport.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const vn::grid::Grid grid = vn::grid::GridFromBytes(bytes, "fuzz.grd");
        const std::string saved = vn::grid::GridFileBytes(grid);
        const vn::grid::Grid again = vn::grid::GridFromBytes(saved, "again.grd");
        fuzz::Check(vn::grid::GridFileBytes(again) == saved, "a grid read back saves to other bytes");
    } catch (const vn::grid::GridFileError&) {
    }
    return 0;
}
