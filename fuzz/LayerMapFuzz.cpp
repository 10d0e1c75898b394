// The CAD layer map of a drawing export ("pattern,new name" lines): read and
// applied to a few layer names.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "cad/DrawingExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    const auto map = cad::ReadLayerMap(std::string(fuzz::Bytes(data, size)));
    for (const auto& [pattern, name] : map)
        fuzz::Check(!pattern.empty() && !name.empty(), "a layer map line with an empty field");
    for (const char* layer : {"KERB", "kerb-Text", "0", "", "A*B", "$DTM-CONTOUR"})
        (void)cad::MappedLayerName(map, layer);
    return 0;
}
