#include "SurfaceControlHost.h"

#include "Messages.h"
#include "CADctrlWidget.h"
#include "SurfaceControlSource.h"
#include "SurfaceEventSink.h"
#include "tessel/Tessel.h"

#include <dlfcn.h>

SurfaceControlHost::SurfaceControlHost(cad::CADctrlWidget& drawing)
    : drawing_(&drawing), sink_(std::make_unique<cad::SurfaceEventSink>(drawing.Surface())),
      source_(std::make_unique<cad::SurfaceControlSource>([this] { return control_; })) {}

SurfaceControlHost::~SurfaceControlHost() {
    if (drawing_ && drawing_->Surface().source == source_.get()) drawing_->Surface().source = nullptr;
    if (control_) {
        control_->Advise(nullptr);
        destroy_(control_);
    }
    if (library_) dlclose(library_);
}

bool SurfaceControlHost::Load(const std::string& libraryFile) {
    library_ = dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = dlerror();
        error_ = "The surface model library " + libraryFile + " could not be loaded: " + (why ? why : "");
        return false;
    }
    auto create = reinterpret_cast<TESSELLib::_DTessel* (*)()>(dlsym(library_, "CreateTesselCtrl"));
    destroy_ = reinterpret_cast<void (*)(TESSELLib::_DTessel*)>(dlsym(library_, "DestroyTesselCtrl"));
    control_ = create && destroy_ ? create() : nullptr;
    if (!control_) {
        error_ = "The surface model library " + libraryFile + " did not create its control";
        return false;
    }
    control_->Advise(sink_.get());
    if (drawing_) drawing_->Surface().source = source_.get();
    control_->SetMessageBox([](const std::string& text) {
        return VN5::ShowMessage(text, vb::YesNo, vn::kProgramTitle) == vb::Yes;
    });
    return true;
}

TesselHost* SurfaceControlHost::Host() {
    return control_ ? &control_->Host() : nullptr;
}
