// Drawings, native and DXF: a refused file leaves the open drawing as it was; a
// drawing that was read saves, opens and saves again to the same bytes.
#include "FuzzSupport.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"
#include "platform/cadengine/NativeFile.h"

using namespace cadengine;

namespace {

void UsersWork(Document& doc) {
    auto line = std::make_unique<LineEntity>();
    line->layer = "KEEP";
    doc.Add(std::move(line));
}

bool StillUsersWork(const Document& doc) {
    return doc.Model().entities.Count() == 1 && doc.Layers().Find("KEEP");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
#ifdef VN_FUZZ_DXF
    Document doc;
    UsersWork(doc);
    try {
        ReadDxf(doc, bytes, "fuzz.dxf");
    } catch (const DrawingFileError&) {
        fuzz::Check(StillUsersWork(doc), "a refused DXF changed the open drawing");
        return 0;
    }
    // The table and object handles of a DXF file are issued from the drawing's
    // handle counter, which the first reading leaves past whatever the file's
    // entities used: a saved file read back is the fixed point, so it must save
    // again to the same bytes.
    Document reopened;
    ReadDxf(reopened, DxfText(doc), "saved.dxf");
    const std::string saved = DxfText(reopened);
    Document again;
    ReadDxf(again, saved, "again.dxf");
    const std::string savedAgain = DxfText(again);
    if (savedAgain != saved) { // both kept beside the finding, to compare
        fuzz::WriteScratch("saved.dxf", saved);
        fuzz::WriteScratch("saved-again.dxf", savedAgain);
    }
    fuzz::Check(savedAgain == saved, "a DXF read back saves to other bytes");
#else
    Document doc;
    UsersWork(doc);
    try {
        ReadNativeDrawing(doc, bytes, "fuzz.vdf");
    } catch (const DrawingFileError&) {
        fuzz::Check(StillUsersWork(doc), "a refused drawing changed the open drawing");
        return 0;
    }
    const std::string saved = NativeDrawingBytes(doc);
    Document again;
    ReadNativeDrawing(again, saved, "again.vdf");
    fuzz::Check(NativeDrawingBytes(again) == saved, "a drawing read back saves to other bytes");
#endif
    return 0;
}
