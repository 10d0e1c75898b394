// The tolerance file: the project's working copy of the computation settings,
// read into the settings table and the settings the computations use, or refused
// through the error convention.
#include "FuzzSupport.h"
#include "QuietHost.h"
#include "compute/CompSettingsTable.h"
#include "compute/Computation.h"
#include "core/VnError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietMessages quiet;
    static fuzz::QuietLog log;
    static const bool hosted = (vn::SetMessageRoutine(&quiet), vn::SetProgramLog(&log), true);
    (void)hosted;
    vn::grid::Grid raw(1, 1, 1, 0);
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    vn::compute::Computation comp(raw, settings, module);
    comp.localTolPath =
        fuzz::WriteScratch("LOCALCOPY.tol", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        vn::compute::modVarnelComps::GetSettings(comp, true);
    } catch (const vn::VnError&) {
    }
    vn::Err().Clear();
    return 0;
}
