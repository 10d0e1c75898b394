#include "SurfaceControlHost.h"

#include "cad/SurfaceControlSource.h"
#include "cad/SurfaceEventSink.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "tessel/Tessel.h"

SurfaceControlHost::SurfaceControlHost(cad::CADctrlWidget& drawing)
    : drawing_(&drawing), sink_(std::make_unique<cad::SurfaceEventSink>(drawing.Control().Surface())),
      source_(std::make_unique<cad::SurfaceControlSource>([this] { return control_; })) {}

SurfaceControlHost::~SurfaceControlHost() {
    if (drawing_ && drawing_->Control().Surface().source == source_.get())
        drawing_->Control().Surface().source = nullptr;
    if (control_) {
        control_->Advise(nullptr);
        destroy_(control_);
    }
}

bool SurfaceControlHost::Load(const std::string& libraryFile) {
    if (!library_.Open({libraryFile})) {
        error_ = "The surface model library " + libraryFile + " could not be loaded: " + library_.Error();
        return false;
    }
    auto create = library_.Bind<TESSELLib::_DTessel* (*)()>("CreateTesselCtrl");
    destroy_ = library_.Bind<void (*)(TESSELLib::_DTessel*)>("DestroyTesselCtrl");
    control_ = create && destroy_ ? create() : nullptr;
    if (!control_) {
        error_ = "The surface model library " + libraryFile + " did not create its control";
        return false;
    }
    control_->Advise(sink_.get());
    if (drawing_) drawing_->Control().Surface().source = source_.get();
    control_->SetMessageBox([](const std::string& text) {
        return VN5::ShowMessage(text, vb::YesNo, vn::kProgramTitle) == vb::Yes;
    });
    return true;
}

TesselHost* SurfaceControlHost::Host() {
    return control_ ? &control_->Host() : nullptr;
}

void SurfaceControlHost::OnProgress(std::function<void(const std::string&)> progress) {
    sink_->progress = std::move(progress);
}
