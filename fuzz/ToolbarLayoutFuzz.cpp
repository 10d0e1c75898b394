// The toolbar layout reader: a layout loads, or fails with a reason and leaves the
// layout it had; a loaded one saves and loads again to the same bands.
#include "FuzzSupport.h"
#include "shell/ToolbarLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratch("layout.tb2", std::string_view(reinterpret_cast<const char*>(data), size));
    vn::shell::ToolbarLayout layout;
    layout.bands.push_back({"kept", "Kept", vn::shell::kToolbar, true, 0, {}});
    std::string error;
    if (!layout.Load(path, error)) {
        fuzz::Check(!error.empty() && layout.bands.size() == 1 && layout.bands[0].name == "kept",
                    "a failed load changed the layout or gave no reason");
        return 0;
    }
    (void)layout.GetUniqueToolID();
    const std::string again = (fuzz::Scratch() / "again.tb2").string();
    fuzz::Check(layout.Save(again, error), "a loaded layout cannot be saved");
    vn::shell::ToolbarLayout reloaded;
    fuzz::Check(reloaded.Load(again, error), "a saved layout does not load");
    fuzz::Check(reloaded.bands.size() == layout.bands.size(), "a saved layout loads with other bands");
    return 0;
}
