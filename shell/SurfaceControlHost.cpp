#include "SurfaceControlHost.h"

#include "Messages.h"
#include "core/hosts/CADctrl.h"
#include "tessel/Tessel.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kSurfaceLayer = "SURFACE";
constexpr std::int16_t kByLayer = 256;

} // namespace

// Draws the control's events into the drawing.
class SurfaceControlHost::DrawingSink final : public TESSELLib::_DTesselEvents {
public:
    explicit DrawingSink(CADctrl& drawing) : drawing_(drawing) {}

    void DrawLine(double x1, double y1, double x2, double y2, int16_t) override {
        drawing_.CREATEline({x1, y1, 0}, {x2, y2, 0}, kSurfaceLayer, kByLayer);
    }
    void DrawTri4(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t, int16_t) override {
        bool closed = false;
        drawing_.CREATEpoly({{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}, {x1, y1, z1}}, kSurfaceLayer, kByLayer,
                            "", closed, "");
    }
    void addContourNode(double x, double y, double z, bool last) override {
        contour_.push_back({x, y, z});
        if (!last) return;
        bool closed = false;
        if (contour_.size() > 1) drawing_.CREATEpoly(contour_, kSurfaceLayer, kByLayer, "", closed, "");
        contour_.clear();
    }
    void DrawContourText(double x, double y, double z, double bearing) override {
        double height = -10; // pixels at the present zoom
        std::string position = "E";
        drawing_.CREATEtext({x, y, z}, FormatLevel(z), height, bearing, position, "", kSurfaceLayer, kByLayer,
                            "", false, "");
    }

private:
    static std::string FormatLevel(double z) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", z);
        return text;
    }
    CADctrl& drawing_;
    std::vector<std::vector<double>> contour_;
};

SurfaceControlHost::SurfaceControlHost(CADctrl& drawing) : sink_(std::make_unique<DrawingSink>(drawing)) {}

SurfaceControlHost::~SurfaceControlHost() {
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
    control_->SetMessageBox([](const std::string& text) {
        return VN5::ShowMessage(text, vb::YesNo, vn::kProgramTitle) == vb::Yes;
    });
    return true;
}

TesselHost* SurfaceControlHost::Host() {
    return control_ ? &control_->Host() : nullptr;
}
