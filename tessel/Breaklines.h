#pragma once
// Forcing the breakline segments of the features into the mesh, and the report of
// breaklines that cross each other.
#include <cstdint>
#include <vector>

#include "Knitting.h"
#include "Mesh.h"
#include "ModelRecords.h"

namespace TESSELLib {

struct ModelState;

// Mesh vertex numbers of the model's points, given in the order the points enter
// the mesh (so that points near in the mesh lie near in memory); the frame points
// follow. Points left out of the mesh have no vertex (-1).
class VertexNumbering {
public:
    void Assign(int32_t npts, const std::vector<int32_t>& modelOrder, int32_t nframe) {
        npts_ = npts;
        modelCount_ = static_cast<int32_t>(modelOrder.size());
        model_.assign(static_cast<size_t>(npts) + 1, -1);
        pent_.assign(modelOrder.begin(), modelOrder.end());
        for (int32_t k = 0; k < modelCount_; ++k) model_[static_cast<size_t>(modelOrder[size_t(k)])] = k;
        for (int32_t f = 0; f < nframe; ++f) pent_.push_back(kFirstFramePent - f);
    }
    int32_t VertexOf(int32_t pent) const {
        return pent <= npts_ ? model_[static_cast<size_t>(pent)] : modelCount_ + (kFirstFramePent - pent);
    }
    int32_t PentOf(int32_t v) const { return pent_[static_cast<size_t>(v)]; }
    size_t Count() const { return pent_.size(); }

private:
    int32_t npts_ = 0;
    int32_t modelCount_ = 0;
    std::vector<int32_t> model_; // pent -> vertex
    std::vector<int32_t> pent_;  // vertex -> pent
};

// Forces the segment from point `from` to point `to`, the link starting at
// `linkStart`, into the mesh: 1 forced, 0 not forced because it crosses earlier
// breaklines (each crossing reported), -1 the mesh is broken.
int ForceSegment(ModelState& m, Mesh& mesh, const VertexNumbering& numbering, int32_t from, int32_t to,
                 int32_t linkStart);

// Forces every breakline segment of the model's features (then of the points
// without a feature) into the mesh. False when the run fails (more than 4000
// features, a crossing that names no feature link, a broken mesh).
bool InsertBreaklines(ModelState& m, Mesh& mesh, const VertexNumbering& numbering, KnitStats& stats);

} // namespace TESSELLib
