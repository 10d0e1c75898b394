// The thread setting changes how fast a model is built and drawn, never what comes
// out: a triangulation large enough to run every threaded step (the dump read in
// chunks, the block plan and duplicate search in pieces, the mesh in bands), then
// its drawing with smoothed contours streamed whole and through the cells of a
// small window, give the same file bytes and the same events, argument for argument,
// with 1, 2 and 8 threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelFiles.h"
#include "tessel/WorkPieces.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

// Every event fired, its number and its arguments' bytes, one after another.
class ByteSink final : public _DTesselEvents {
public:
    void Progress(const std::string& text) override { Add(2, text); }
    void DrawLine(double x1, double y1, double x2, double y2, int16_t flag) override {
        Add(6, x1, y1, x2, y2, flag);
    }
    void DrawPoly(int16_t n, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double z) override {
        Add(8, n, x1, y1, x2, y2, x3, y3, x4, y4, z);
    }
    void DrawFlowArrow(double x, double y, double z, double brg, double grad) override {
        Add(9, x, y, z, brg, grad);
    }
    void DrawContourText(double x, double y, double z, double b) override { Add(10, x, y, z, b); }
    void addContourNode(double x, double y, double z, bool last) override { Add(12, x, y, z, last); }
    void DrawTri4(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t status, int16_t material) override {
        Add(13, x1, y1, z1, x2, y2, z2, x3, y3, z3, status, material);
    }

    std::string bytes;
    size_t events = 0;

private:
    template <class... Args> void Add(char number, const Args&... args) {
        ++events;
        bytes += number;
        (Append(args), ...);
    }
    template <class T> void Append(const T& value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.append(raw, sizeof(T));
    }
    void Append(const std::string& text) { bytes += text + '\0'; }
};

// What one run gives: each file of the folder by name, and each drawing's events.
struct RunOutput {
    std::map<std::string, std::string> files;
    std::vector<std::string> drawings;
    std::vector<size_t> eventCounts;
};

class ThreadSettingTest : public TesselTest {
protected:
    RunOutput BuildAndDraw(const std::string& dump, double cornerX, double cornerY) {
        RunOutput out;
        Model().host = nullptr;
        Model().bandPoints = size_t{1} << 14; // meshed in bands, as a large model is
        CTesselCtrl control;
        control.SetMessageBox([](const std::string&) { return true; });
        Variant mode(int32_t{2});
        EXPECT_EQ(control.BatchTriangulate(dump, mode), 1);
        EXPECT_TRUE(Model().lastMeshInBands);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("S.") && name != "S.SRT") out.files[name] = ReadBytes(entry.path().string());
        }

        ByteSink sink;
        control.Advise(&sink);
        // Triangles and smoothed contours, which read neighbours across the chunks
        // the threads work out.
        const std::pair<int16_t, Variant> settings[] = {
            {1, Variant(int32_t{1})}, {2, Variant(int32_t{1})}, {3, Variant(1.0)}, {4, Variant(1.0)}};
        for (auto [param, value] : settings) control.DisplaySettings(param, value);
        const std::string whole = "0,0,0,1e7,1e7,0";
        const std::string small = std::to_string(cornerX) + "," + std::to_string(cornerY) + ",0," +
                                  std::to_string(cornerX + 40) + "," + std::to_string(cornerY + 40) + ",0";
        for (const std::string& limits : {whole, small}) {
            sink.bytes.clear();
            sink.events = 0;
            EXPECT_GT(control.ExportTriangles(PathOf("S"), 0, limits), 1) << limits;
            out.drawings.push_back(sink.bytes);
            out.eventCounts.push_back(sink.events);
        }
        control.Advise(nullptr);
        return out;
    }
};

TEST_F(ThreadSettingTest, FilesAndEventsAreTheSameWhateverTheThreads) {
    std::vector<PlanXY> points = MakeSet(SetShape::Clustered, 34000);
    for (size_t k = 0; k < 34000; k += 101) points.push_back({points[k].x + 0.0003, points[k].y - 0.0002});
    const std::string dump = PathOf("S.SRT");
    WriteBytes(dump, DumpOf(points));

    std::vector<RunOutput> runs;
    for (size_t threads : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        vn::ScopedWorkThreads setting(threads);
        EXPECT_EQ(DrawingThreads(), static_cast<int>(std::min<size_t>(threads - 1, 4)));
        runs.push_back(BuildAndDraw(dump, points[1].x - 20, points[1].y - 20));
        CloseModelFiles(Model());
        ResetModel();
    }
    const RunOutput& one = runs.front();
    ASSERT_GE(one.files.size(), 3u);
    ASSERT_EQ(one.drawings.size(), 2u);
    EXPECT_GT(one.eventCounts[1], 1000u);
    EXPECT_LT(one.eventCounts[1], one.eventCounts[0]) << "the small window draws less";
    for (size_t run = 1; run < runs.size(); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " against 1 thread");
        ASSERT_EQ(runs[run].files.size(), one.files.size());
        for (const auto& [name, bytes] : one.files) EXPECT_TRUE(runs[run].files.at(name) == bytes) << name;
        for (size_t k = 0; k < one.drawings.size(); ++k)
            EXPECT_TRUE(runs[run].drawings[k] == one.drawings[k]) << "drawing " << k;
    }
}

} // namespace
