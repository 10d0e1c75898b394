#pragma once
// Pattern line styles: a small drawing (loaded as a block named after the
// style) whose parts are repeated along a polyline, for hedges, fences, kerbs.
// The drawing's x axis runs along the line and its y axis across it; its
// layers say what each entity is:
//   "REPEATLENGTH..." or "0": the first line or polyline gives the repeat
//       length, and its layer the repeat mode ("REPEATLENGTHINT" stretches the
//       repeat so whole repeats fill the line);
//   "START" / "END": polylines drawn once at the start / end of the line;
//   "REMARK": notes, never drawn;
//   any other layer: polylines, texts and symbols repeated along the line.
// Here the style's elements are read and handed, one at a time, to the
// pattern painter, which lays them (the drawing generation's walk, the same
// one road paint uses) on the polyline's layer + "-Fluff" and records them
// under the polyline. The polyline keeps its geometry, takes the invisible
// line type and remembers the style and width in its property "FLUFFSTYLE"
// ("name,width"), so that the pattern can be laid again after an edit.
#include "core/hosts/PatternPainter.h"
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace cad {

inline constexpr const char* kFluffLayerSuffix = "-Fluff";
inline constexpr const char* kFluffStyleProperty = "FLUFFSTYLE";

// Repeat modes from the repeat-length layer.
enum class RepeatMode : int { Plain = 0, Mode123 = 16, WholeRepeats = 32, Mode1234 = 64 };

struct RepeatLength {
    double length = 0.0; // 0: the style has no repeat-length line
    RepeatMode mode = RepeatMode::Plain;
};
RepeatLength FindRepeatLength(const cadengine::Block& style);

// The layer the parts of a polyline on that layer lie on.
std::string FluffLayer(const std::string& layer);

// Hands the style's elements to the painter along the polyline (closed: once
// round, its first vertex again at the end) with the style's name and the
// width formula; returns the parts made. Nothing without a repeat length.
int LayPatternParts(const cadengine::PolylineEntity& polyline, const cadengine::Block& style,
                    const std::string& name, const std::string& width, PatternPainter& painter);

// The layers a style drawing brings ("START", "END", "REPEATLENGTH...") are deleted.
void RemoveFluffConstructionLayers(cadengine::Document& doc);

// The style and width a polyline's pattern was laid with (empty when none).
struct StoredPattern {
    std::string name, width;
};
StoredPattern StoredPatternOf(const cadengine::Entity& polyline);
void StorePattern(cadengine::Entity& polyline, const std::string& name, const std::string& width);

} // namespace cad
