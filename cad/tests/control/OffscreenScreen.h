#pragma once
// A screen with no window: an 800 x 600 pixel view of the document with the
// engine's view maths and history; draws are counted, nothing is painted.
#include "cad/ControlScreen.h"
#include "platform/cadengine/Document.h"

namespace cad::test {

class OffscreenScreen final : public ControlScreen {
public:
    explicit OffscreenScreen(cadengine::Document& document, int width = 800, int height = 600)
        : document_(document), width_(width), height_(height) {
        transform_.SetPixelSize(width, height);
    }
    int regens = 0, repaints = 0;
    bool frozen = false;

    const cadengine::ViewTransform& Transform() const override { return transform_; }
    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }
    int DotsPerInch() const override { return 96; }
    bool SetView(cadengine::Point3 centre, double height) override {
        cadengine::ViewState next = transform_.View();
        next.target = centre;
        next.height = height;
        return Drawn(navigator_.SetView(next));
    }
    bool SetViewState(const cadengine::ViewState& view) override { return navigator_.SetView(view); }
    bool ZoomExtents() override {
        const cadengine::Box extents = document_.Extents();
        return !extents.IsEmpty() && Drawn(navigator_.ZoomExtents(extents));
    }
    bool ZoomWindow(cadengine::Point3 a, cadengine::Point3 b) override {
        return Drawn(navigator_.ZoomWindow(a, b));
    }
    bool ZoomPrevious() override { return Drawn(navigator_.ZoomPrevious()); }
    bool ZoomScale(double factor) override { return Drawn(navigator_.ZoomScale(factor)); }
    bool Pan(double dx, double dy) override { return Drawn(navigator_.Pan(dx, dy)); }
    bool StandardView(std::string_view name) override {
        cadengine::Point3 direction;
        return cadengine::StandardViewDirection(name, direction) && Drawn(navigator_.SetDirection(direction));
    }
    bool LookAt(cadengine::Point3 camera, cadengine::Point3 target) override {
        return Drawn(navigator_.LookAt(camera, target));
    }
    bool SetRenderMode(int mode) override {
        if (!cadengine::IsKnownRenderMode(mode)) return false;
        document_.settings.renderMode = mode;
        return Drawn(true);
    }
    int RenderMode() const override { return document_.settings.renderMode; }
    void Regen() override { ++regens; }
    void Repaint() override { ++repaints; }
    void SetFrozen(bool on) override { frozen = on; }
    cadengine::TransientGraphics& Transient() override { return transient_; }
    void ShowTransient() override { ++repaints; }

private:
    bool Drawn(bool done) {
        if (done) Regen();
        return done;
    }
    cadengine::Document& document_;
    int width_, height_;
    cadengine::ViewTransform transform_;
    cadengine::ViewNavigator navigator_{transform_};
    cadengine::TransientGraphics transient_;
};

} // namespace cad::test
