// The difference model between two surfaces, built from what the surfaces'
// files hold: surface 1 is a point dump triangulated from the input (first byte
// 0) or a valid small surface with one of its model files replaced by the input
// (first byte 1 to 4: points, features, triangles, frame); surface 2 is a fixed
// tilted grid. The difference model is built, triangulated, cleaned and measured
// or refused with a code, never a crash or a hang.
#include "FuzzSupport.h"
#include "tessel/Tessel.h"
#include "tessel/TesselVariant.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string Path(const std::string& name) {
    return (fuzz::Scratch() / name).string();
}

// Triangulates an n x n grid dump as model `name`; returns its triangle file.
std::string GridSurface(TESSELLib::_DTessel& control, const std::string& name, int n, double step,
                        double tilt) {
    std::string dump = "T\r\n";
    int number = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "\"G\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", i * step, j * step,
                          10 + tilt * i * step, ++number);
            dump += line;
        }
    fuzz::WriteScratch(name + ".SRT", dump);
    TESSELLib::Variant silent(int32_t{2});
    fuzz::Check(control.BatchTriangulate(Path(name + ".SRT"), silent) == 1,
                "the fixed surface is not triangulated");
    return Path(name + ".TRI");
}

const char* const kModelFiles[] = {".BXY", ".FTR", ".TRI", ".FRA"};

// The surfaces, made once; surface 1's files are kept to be put back before each input.
struct Surfaces {
    TESSELLib::_DTessel* control = CreateTesselCtrl();
    std::string one, two;
    Surfaces() {
        one = GridSurface(*control, "ONE", 5, 2.5, 0.1);
        two = GridSurface(*control, "TWO", 6, 2.0, -0.05);
        fs::create_directories(fuzz::Scratch() / "kept");
        for (const char* extension : kModelFiles)
            fs::copy_file(Path(std::string("ONE") + extension),
                          fuzz::Scratch() / "kept" / (std::string("ONE") + extension),
                          fs::copy_options::overwrite_existing);
    }
    void PutBackOne() const {
        for (const char* extension : kModelFiles)
            fs::copy_file(fuzz::Scratch() / "kept" / (std::string("ONE") + extension),
                          Path(std::string("ONE") + extension), fs::copy_options::overwrite_existing);
    }
};

// Triangulating the two surfaces takes seconds in the sanitizer build, so it is
// done before the first input (the time the fuzzer's per-input limit counts).
const Surfaces* theSurfaces = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const Surfaces surfaces;
    theSurfaces = &surfaces;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (!theSurfaces) LLVMFuzzerInitialize(nullptr, nullptr); // a driver that does not call it
    const Surfaces& surfaces = *theSurfaces;
    TESSELLib::_DTessel& control = *surfaces.control;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string one = surfaces.one;
    if (const int which = data[0] % 5; which == 0) {
        fuzz::WriteScratch("DUMP.SRT", bytes);
        TESSELLib::Variant silent(int32_t{2});
        if (control.BatchTriangulate(Path("DUMP.SRT"), silent) != 1) return 0;
        one = Path("DUMP.TRI");
    } else {
        surfaces.PutBackOne();
        fuzz::WriteScratch(std::string("ONE") + kModelFiles[which - 1], bytes);
    }
    TESSELLib::Variant none;
    if (control.GenISOModel(one, surfaces.two, Path("ISO"), none) != 1) return 0;
    TESSELLib::Variant difference(int32_t{3});
    if (control.BatchTriangulate(Path("ISO.TRI"), difference) != 1) return 0;
    if (control.CleanISOModel(Path("ISO.TRI")) != 1) return 0;
    (void)control.doCalcVolToDatum2(Path("ISO.TRI"), 0.0);
    return 0;
}
