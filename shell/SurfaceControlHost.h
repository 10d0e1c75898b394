#pragma once
// The program's side of the surface model control: loads the library by name,
// creates the control, answers its message box through the message routine and
// receives its drawing events in a sink that draws them into the drawing (lines
// and triangles as polylines, contour labels as texts, on layer "SURFACE").
// The surface display builds on this sink. The control serves as vn::App().Tessel.
#include "SharedLibrary.h"

#include <memory>
#include <string>

class CADctrl;
class TesselHost;
namespace TESSELLib {
class _DTessel;
}

class SurfaceControlHost {
public:
    explicit SurfaceControlHost(CADctrl& drawing);
    ~SurfaceControlHost();
    SurfaceControlHost(const SurfaceControlHost&) = delete;
    SurfaceControlHost& operator=(const SurfaceControlHost&) = delete;

    // Loads the library file and creates the control; false with Error() when
    // either fails (the program then runs without a surface model).
    bool Load(const std::string& libraryFile);
    const std::string& Error() const { return error_; }
    // Null until loaded.
    TESSELLib::_DTessel* Control() { return control_; }
    TesselHost* Host();

    class DrawingSink;

private:
    vn::SharedLibrary library_; // outlives the control it made
    TESSELLib::_DTessel* control_ = nullptr;
    void (*destroy_)(TESSELLib::_DTessel*) = nullptr;
    std::unique_ptr<DrawingSink> sink_;
    std::string error_;
};
