/*
 * Builds small models in memory and writes them out as record files. Points, features and
 * triangles are appended to vectors, and a record's place in its vector, counted from 1, is the
 * number other records use for it. Writing works on a copy of the model: triangles are turned
 * clockwise first and linked second, because a link's slot depends on the order of the corners.
 */
#include "ModelFixture.h"

#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "tessel/RecordFile.h"

using namespace TESSELLib;

namespace tessel_test {
namespace {

// The smaller number goes in the high half, so both triangles at an edge get one key: (7, 3) and
// (3, 7) both give 3 << 32 | 7. The casts through uint32_t keep a negative number from spreading
// its sign over the other half.
uint64_t EdgeKey(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The point or frame point `pent`; nullptr when the model has none of that number.
const PointRecord* PointOf(const FixtureModel& m, int32_t pent) {
    if (pent >= 1 && pent <= static_cast<int32_t>(m.points.size()))
        return &m.points[static_cast<size_t>(pent - 1)];
    // For a pent above kFirstFramePent this wraps to a huge index; the comparison on the next line
    // turns it away before any use.
    size_t frame = static_cast<size_t>(kFirstFramePent - pent);
    return pent <= kFirstFramePent && frame < m.frame.size() ? &m.frame[frame] : nullptr;
}

// Turns a counter-clockwise triangle clockwise; one naming a missing point (a
// broken model on purpose) is kept as given.
void MakeClockwise(const FixtureModel& m, TriangleRecord& t) {
    const PointRecord *a = PointOf(m, t.pent1), *b = PointOf(m, t.pent2), *c = PointOf(m, t.pent3);
    if (!a || !b || !c) return;
    // Twice the signed area: corners (0,0), (1,0), (0,1) give 1, so the last two are swapped. A
    // flat triangle gives 0 and stays as given.
    double cross = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
    if (cross > 0.0) std::swap(t.pent2, t.pent3); // counter-clockwise as given
}

// An edge waits in `open` until a second triangle brings the same key; then each gets the other's
// number and the entry is dropped. Edges met only once leave their opp fields as they were.
void LinkNeighbours(std::vector<TriangleRecord>& triangles) {
    std::unordered_map<uint64_t, std::pair<int32_t, int>> open;
    open.reserve(triangles.size() * 2);
    for (size_t i = 0; i < triangles.size(); ++i) {
        TriangleRecord& t = triangles[i];
        const int32_t v[3] = {t.pent1, t.pent2, t.pent3};
        int32_t* opp[3] = {&t.opp1, &t.opp2, &t.opp3};
        for (int e = 0; e < 3; ++e) {
            // Edge e lies opposite corner e: for e = 0 it joins pent2 and pent3, and the neighbour
            // across it goes into opp1.
            uint64_t key = EdgeKey(v[(e + 1) % 3], v[(e + 2) % 3]);
            auto found = open.find(key);
            if (found == open.end()) {
                open.emplace(key, std::make_pair(static_cast<int32_t>(i + 1), e));
                continue;
            }
            auto [other, otherEdge] = found->second;
            TriangleRecord& o = triangles[static_cast<size_t>(other - 1)];
            int32_t* otherOpp[3] = {&o.opp1, &o.opp2, &o.opp3};
            *opp[e] = other;
            *otherOpp[otherEdge] = static_cast<int32_t>(i + 1);
            open.erase(found);
        }
    }
}

template <class Record> void WriteFile(const std::string& path, const std::vector<Record>& records) {
    RecordFile<Record> file;
    if (!file.Create(path)) throw std::runtime_error("cannot create " + path);
    file.Reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) file.Write(i, records[i]);
    if (!file.Close()) throw std::runtime_error("cannot write " + path);
}

} // namespace

int32_t FixtureModel::AddPoint(double x, double y, double z, int32_t pt) {
    PointRecord p;
    p.x = x;
    p.y = y;
    p.z = z;
    points.push_back(p);
    int32_t pent = static_cast<int32_t>(points.size());
    points.back().pt = pt ? pt : pent;
    return pent;
}

void FixtureModel::AddTriangle(int32_t p1, int32_t p2, int32_t p3, uint32_t flags) {
    TriangleRecord t;
    t.pent1 = p1;
    t.pent2 = p2;
    t.pent3 = p3;
    t.flags = flags;
    triangles.push_back(t);
}

// `pents` must not be empty and must hold numbers of entries in `points`, not frame points. A
// point given to two strings ends up in the later one.
int32_t FixtureModel::AddString(const std::string& name, const std::vector<int32_t>& pents, bool breakline) {
    FeatureRecord f;
    f.SetName(name);
    f.Type = 'S';
    f.Num = static_cast<int32_t>(pents.size());
    f.Start = pents.front();
    f.End = pents.back();
    features.push_back(f);
    int32_t find = static_cast<int32_t>(features.size());
    for (size_t i = 0; i < pents.size(); ++i) {
        PointRecord& p = points[static_cast<size_t>(pents[i] - 1)];
        p.find = find;
        p.Set(kStr, true);
        bool last = i + 1 == pents.size();
        p.scent = last ? 0 : pents[i + 1];
        // The flag covers the segment to the next point, so the last point has none.
        p.Set(kBseg, breakline && !last);
    }
    return find;
}

FixtureModel GridModel(int nx, int ny, double x0, double y0, double step,
                       const std::function<double(double, double)>& level) {
    FixtureModel m;
    m.points.reserve(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            double x = x0 + i * step, y = y0 + j * step;
            m.AddPoint(x, y, level(x, y));
        }
    m.triangles.reserve(2 * static_cast<size_t>(nx - 1) * static_cast<size_t>(ny - 1));
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            // The first cell of a 3 by 3 grid has a = 1, b = 2, c = 4, d = 5.
            int32_t a = j * nx + i + 1, b = a + 1, c = a + nx, d = c + 1;
            m.AddTriangle(a, d, b); // below the rising diagonal, clockwise
            m.AddTriangle(a, c, d); // above it
        }
    return m;
}

std::string WriteModel(const std::string& base, FixtureModel model) {
    // Turning swaps two corners but not their opp fields, so done after linking it would leave
    // links at the wrong edges.
    for (TriangleRecord& t : model.triangles) MakeClockwise(model, t);
    LinkNeighbours(model.triangles);
    WriteFile(base + ".BXY", model.points);
    WriteFile(base + ".FRA", model.frame);
    WriteFile(base + ".FTR", model.features);
    WriteFile(base + ".TRI", model.triangles);
    if (std::FILE* f = std::fopen((base + ".RPT").c_str(), "wb")) std::fclose(f);
    return base + ".TRI";
}

} // namespace tessel_test
