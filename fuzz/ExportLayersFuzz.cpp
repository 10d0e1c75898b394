// The layer tables of a drawing or GENIO export (".txt" comma text, or the
// previous version's ".MXT"): loaded into the table, bad lines skipped, the
// table ending in its one empty row.
#include "../shell/ExportLayerTables.h"
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VnError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    const auto bytes = fuzz::Bytes(data, size);
    for (auto kind : {vn::shell::LayerTableKind::Dwg, vn::shell::LayerTableKind::Genio}) {
        for (const char* name : {"layers.txt", "layers.MXT"}) {
            vn::shell::ExportLayerTable table(kind);
            table.Reset();
            if (table.LoadFromFile(fuzz::WriteScratch(name, bytes))) {
                fuzz::Check(!table.rows.empty(), "a loaded layer table without its empty row");
                (void)vn::shell::LayerFileText(table.rows);
                (void)table.TableText();
            }
            vn::Err().Clear();
        }
    }
    return 0;
}
