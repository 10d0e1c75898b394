#pragma once
// The CAD control's screen on the Qt view.
#include "cad/ControlScreen.h"
#include "platform/cadengine/ui/CadView.h"

namespace cad {

class CadViewScreen final : public ControlScreen {
public:
    explicit CadViewScreen(cadengine::CadView& view) : view_(view) {}
    const cadengine::ViewTransform& Transform() const override { return view_.Transform(); }
    int WidthPixels() const override { return view_.width(); }
    int HeightPixels() const override { return view_.height(); }
    int DotsPerInch() const override { return view_.logicalDpiX(); }
    bool SetView(cadengine::Point3 centre, double height) override { return view_.SetView(centre, height); }
    bool SetViewState(const cadengine::ViewState& view) override { return view_.Navigator().SetView(view); }
    bool ZoomExtents() override { return view_.ZoomExtents(); }
    bool ZoomWindow(cadengine::Point3 a, cadengine::Point3 b) override { return view_.ZoomWindow(a, b); }
    bool ZoomPrevious() override { return view_.ZoomPrevious(); }
    bool ZoomScale(double factor) override { return view_.ZoomScale(factor); }
    bool Pan(double dx, double dy) override { return view_.Pan(dx, dy); }
    bool StandardView(std::string_view name) override { return view_.StandardView(name); }
    bool LookAt(cadengine::Point3 camera, cadengine::Point3 target) override {
        return view_.LookAt(camera, target);
    }
    bool SetRenderMode(int mode) override { return view_.SetRenderMode(mode); }
    int RenderMode() const override { return view_.RenderMode(); }
    void RotateView() override { view_.RotateView(); }
    bool OnScreen() const override { return view_.isVisible(); }
    void Regen() override { view_.Regen(); }
    void Repaint() override { view_.Repaint(); }
    void SetFrozen(bool frozen) override { view_.SetFrozen(frozen); }
    cadengine::TransientGraphics& Transient() override { return view_.Transient(); }
    void ShowTransient() override { view_.ShowTransient(); }

private:
    cadengine::CadView& view_;
};

} // namespace cad
