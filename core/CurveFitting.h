#pragma once
// Curve fitting of polyline spans: a span from one vertex to the next becomes a
// smooth curve through its end points, with tangents from the circles through the
// neighbouring vertices (or, on request, along the adjoining straight segments),
// drawn as intermediate vertices inserted into a target polyline.
//
// Polylines are reached through PolylineVertices, so the drawing engine's polyline
// and the plain VertexList below share this one implementation. Vertices are array
// points (x, y, z); the inserted ones join by straight segments.
#include <cstdint>
#include <optional>
#include <vector>

#include "QivPoints.h"

namespace CurveFitting {

using VN5::vpt;

class PolylineVertices {
public:
    virtual ~PolylineVertices() = default;
    virtual int32_t Count() const = 0;
    virtual vpt Vertex(int32_t index) const = 0;
    // Inserts a vertex so that it becomes vertex `index`.
    virtual void InsertVertex(int32_t index, const vpt& vertex) = 0;
    virtual void RemoveVertex(int32_t index) = 0;
    // Called once a span's vertices are in place (the engine redraws the object).
    virtual void Update() {}
};

// A polyline held as a plain list of vertices.
class VertexList final : public PolylineVertices {
public:
    VertexList() = default;
    explicit VertexList(std::vector<vpt> vertices) : vertices_(std::move(vertices)) {}
    int32_t Count() const override { return static_cast<int32_t>(vertices_.size()); }
    vpt Vertex(int32_t index) const override;
    void InsertVertex(int32_t index, const vpt& vertex) override;
    void RemoveVertex(int32_t index) override;
    void Update() override { ++updates; }
    const std::vector<vpt>& vertices() const { return vertices_; }
    int updates = 0;

private:
    std::vector<vpt> vertices_;
};

// Unit tangent of the circle through three plan points: at the middle point (mode
// 0), the first (mode < 0) or the last (mode > 0). Returns 1, or 0 with the
// out-values untouched when the direction is shorter than 1e-9.
int osculate(const vpt& p1, const vpt& p2, const vpt& p3, int mode, double& east, double& north);

// With condition 1 the tangent becomes the direction from P to Q.
void FixAngleForExitEntryConditions(const vpt& p, const vpt& q, double& east, double& north, int condition);

// Inserts the curve of one span after target vertex `base`; returns how many of
// the inserted vertices are left after thinning out those within 0.02 of the
// mid-point of their neighbours.
int harpic(const vpt& start, double startEast, double startNorth, const vpt& end, double endEast,
           double endNorth, int32_t base, PolylineVertices& target, int segments);

// Fits span n (source vertex n to n + 1) into the target after its vertex `base`.
// Segments are corrected to 8..100 (a negative value gives 100) and written back.
// Entry/exit condition 1 takes that tangent along the adjoining straight segment;
// start/end flag -1 marks the first/last point of the curved run. Returns the
// number of vertices left inserted; nothing (read as 0) when the source has two
// vertices or fewer or n is beyond its last span.
std::optional<int> CurveFit(int32_t n, const PolylineVertices& source, int32_t base, PolylineVertices& target,
                            int entryCondition, int exitCondition, int& segments, int16_t startFlag,
                            int16_t endFlag);

} // namespace CurveFitting
