#pragma once
// The program's side of the surface model control: loads the library by name,
// creates the control, answers its message box through the message routine and
// hands its drawing events to the CAD control's surface display, which calls
// the control back through this host. The control serves as vn::App().Tessel.
#include <QPointer>

#include "platform/loader/SharedLibrary.h"

#include <functional>
#include <memory>
#include <string>

class TesselHost;
namespace cad {
class CADctrlWidget;
class SurfaceEventSink;
class SurfaceControlSource;
} // namespace cad
namespace TESSELLib {
class _DTessel;
}

class SurfaceControlHost {
public:
    explicit SurfaceControlHost(cad::CADctrlWidget& drawing);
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
    // The control's progress texts go here (the surface tools' triangulation bar).
    void OnProgress(std::function<void(const std::string&)> progress);

private:
    QPointer<cad::CADctrlWidget> drawing_; // a window may delete the control first
    vn::SharedLibrary library_;            // outlives the control it made
    TESSELLib::_DTessel* control_ = nullptr;
    void (*destroy_)(TESSELLib::_DTessel*) = nullptr;
    std::unique_ptr<cad::SurfaceEventSink> sink_;
    std::unique_ptr<cad::SurfaceControlSource> source_;
    std::string error_;
};
