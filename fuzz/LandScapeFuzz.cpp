// The LandScape ASCII listing: loaded, its records numbered and joined, and its
// code list walked into a feature library; a bad listing is refused with an
// error, never a crash or a hang.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VnError.h"
#include "exchange/LandScapeImport.h"
#include "survey/frmLib.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    static frmLib* lib = new frmLib;
    try {
        auto listing = vn::exchange::LoadAscListing(fuzz::WriteScratch("site.asc", fuzz::Bytes(data, size)));
        fuzz::Check(listing.rows.size() == listing.data.size(), "a listing's rows and numbers differ");
        vn::exchange::ImportLandScape::ExtractNumbers(listing);
        fuzz::Check(listing.rows.size() == listing.data.size(), "joining left rows and numbers apart");
        (void)vn::exchange::ImportLandScape::ExtractLibrary(listing, *lib);
    } catch (const std::exception&) {
    }
    vn::Err().Clear();
    return 0;
}
