#pragma once
// A pattern painter that records each element handed to it (what, repeat,
// target, flags and the master's vertices) and lays nothing.
#include <string>
#include <vector>

#include "core/hosts/PatternPainter.h"
#include "platform/cadengine/Document.h"

namespace vn::test {

class RecordingPatternPainter : public PatternPainter {
public:
    struct Element {
        std::string kind; // "polyline", "text", "symbol"
        double repeat = 0;
        PaintTarget target;
        int lineType = 0, flags = 0;
        std::string width;
        PaintMaster master;
        std::vector<cadengine::Point3> points; // a polyline element's vertices
    };
    std::vector<Element> elements;
    std::vector<std::string> removed;

    int ApplyRoadPaint(const PaintMaster& master, const cadengine::PolylineEntity& element, double repeat,
                       const PaintTarget& target, int lineType, const std::string& width,
                       int flags) override {
        Element e{"polyline", repeat, target, lineType, flags, width, master, {}};
        for (const auto& v : element.vertices) e.points.push_back(v.point);
        elements.push_back(e);
        return 1;
    }
    int ApplyRoadText(const PaintMaster& master, const cadengine::TextEntity&, double repeat,
                      const PaintTarget& target) override {
        elements.push_back({"text", repeat, target, 0, 0, "", master, {}});
        return 1;
    }
    int ApplyRoadSymbol(const PaintMaster& master, const cadengine::InsertEntity&, double repeat,
                        const PaintTarget& target) override {
        elements.push_back({"symbol", repeat, target, 0, 0, "", master, {}});
        return 1;
    }
    int RemovePatternParts(const std::string& masterHandle) override {
        removed.push_back(masterHandle);
        return 0;
    }
};

} // namespace vn::test
