// The batter definition file and the triangle edit script of a surface model: read
// or refused with a reason, never a crash.
#include "FuzzSupport.h"
#include "tessel/BatterFile.h"
#include "tessel/EditScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TESSELLib::BatterFile batter = TESSELLib::ReadBatterFile(fuzz::WriteScratch("edge.BDF", bytes));
    if (batter.error.empty())
        fuzz::Check(batter.points.size() >= 2 && batter.points.size() <= 1000,
                    "a batter file read with too few or too many points");
    fuzz::WriteScratch("MODEL.SCR", bytes);
    std::vector<std::string> lines;
    if (TESSELLib::ReadScript(TESSELLib::ModelFileSet((fuzz::Scratch() / "MODEL.SRT").string()), lines)) {
        for (const std::string& line : lines) {
            std::int32_t from = 0, to = 0;
            (void)TESSELLib::TriangleFieldEdge(line, from, to);
        }
    }
    return 0;
}
