#pragma once
// The surface display's calls on a surface control instance: flags as the
// 32-bit integers 1 or 0, numbers as doubles. Without a control (none loaded)
// every call does nothing and answers 0.
#include "SurfaceDisplay.h"
#include "tessel/Tessel.h"

#include <charconv>
#include <functional>

namespace cad {

class SurfaceControlSource final : public SurfaceModelSource {
public:
    explicit SurfaceControlSource(std::function<TESSELLib::_DTessel*()> control)
        : control_(std::move(control)) {}

    std::int32_t ExportTriangles(const std::string& model, std::int16_t mode,
                                 const std::string& window) override {
        TESSELLib::_DTessel* c = control_();
        return c ? c->ExportTriangles(model, mode, window) : 0;
    }
    void DisplayFlag(std::int16_t param, bool on) override {
        TESSELLib::Variant v(std::int32_t{on ? 1 : 0});
        if (TESSELLib::_DTessel* c = control_()) c->DisplaySettings(param, v);
    }
    void DisplayValue(std::int16_t param, double value) override {
        TESSELLib::Variant v(value);
        if (TESSELLib::_DTessel* c = control_()) c->DisplaySettings(param, v);
    }
    std::int32_t SelectTriangle(const std::string& model, std::int32_t function,
                                const std::string& xy) override {
        TESSELLib::_DTessel* c = control_();
        return c ? c->SelectTriangle(model, function, xy) : 0;
    }
    std::int32_t PickedTriangles(const std::string& model) override {
        TESSELLib::_DTessel* c = control_();
        TESSELLib::Variant answer{std::string()};
        if (!c || c->GetTriangleInfo(model, "PICKED", answer) != 1) return -1;
        const std::string text = answer.AsString();
        std::int32_t picked = -1;
        const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), picked);
        return fault == std::errc() && end == text.data() + text.size() && picked >= 0 ? picked : -1;
    }

    cadengine::Box ModelExtents(const std::string& model) override {
        TESSELLib::_DTessel* c = control_();
        // Room for six coordinates of 15 digits each: the answer ends at its NUL.
        TESSELLib::Variant answer{std::string(128, ' ')};
        cadengine::Box extents;
        if (!c || c->GetTriangleInfo(model, "EXTENTS", answer) != 1) return extents;
        const std::string text = answer.AsString().c_str();
        double v[6];
        const char* at = text.data();
        const char* end = text.data() + text.size();
        for (int i = 0; i < 6; ++i) {
            const auto [next, fault] = std::from_chars(at, end, v[i]);
            if (fault != std::errc() || (i < 5 && (next == end || *next != ','))) return extents;
            at = next + (i < 5 ? 1 : 0);
        }
        extents.Add(cadengine::Point3{v[0], v[1], v[2]});
        extents.Add(cadengine::Point3{v[3], v[4], v[5]});
        return extents;
    }

private:
    std::function<TESSELLib::_DTessel*()> control_;
};

} // namespace cad
