// The room set-out block list ("block,description" lines): read into rows and
// matched against a drawing's blocks, never a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "platform/cadengine/Document.h"
#include "tools/setout/SetoutPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    const auto list = vn::setout::ReadBlockList(fuzz::WriteScratch("blocks.txt", fuzz::Bytes(data, size)));
    for (const auto& row : list) fuzz::Check(!row.empty(), "a block list row without fields");
    cadengine::Document drawing;
    (void)vn::setout::GenerateSetout(drawing, list);
    return 0;
}
