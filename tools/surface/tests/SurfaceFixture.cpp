/*
 * Runs the surface tools without a user: the constructor points the application's globals at a
 * work folder and builds the tools over callbacks into the fixture. A test fills the queues of
 * answers, replies and picks beforehand, then reads back what was shown or prompted. Triangulate
 * stores its points first, because the tools get them only through the prepareDump callback, which
 * writes them to a dump file and hands back its path.
 */
#include "SurfaceFixture.h"

#include "core/VbNumber.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "tessel/Tessel.h"

#include <fstream>
#include <sstream>

namespace vn::surface::test {

// Each prompt is recorded and uses up one queued answer; once the queue is empty the buttons'
// default answer is given, so a test need queue only the answers it cares about.
int QueuedMessages::ShowMessage(const std::string& prompt, int buttons, const std::string&,
                                const std::string&, long) {
    shown.push_back(prompt);
    if (answers.empty()) return DefaultAnswer(buttons);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

// Rows run along x, then step in y from the origin: 21 by 11 at step 10 gives 231 points over 200
// by 100.
std::vector<DumpPoint> GridPoints(int nx, int ny, double step,
                                  const std::function<double(double, double)>& level) {
    std::vector<DumpPoint> points;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) points.push_back({i * step, j * step, level(i * step, j * step)});
    return points;
}

std::string WriteDump(const std::string& base, const std::vector<DumpPoint>& points) {
    const std::string path = base + ".SRT";
    // Binary mode keeps the written "\r\n" as it is on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "VN5 Mass Triangulation Dump\r\n";
    int n = 0;
    for (const DumpPoint& p : points)
        out << '"' << p.code << "\"," << vb::FormatFixed(p.x, 3) << ',' << vb::FormatFixed(p.y, 3) << ','
            << vb::FormatFixed(p.z, 3) << ',' << ++n << (p.breakline ? ",S,0,1\r\n" : ",P,0,0\r\n");
    return path;
}

SurfaceTest::SurfaceTest() {
    AppGlobals& app = App();
    app.strWorkFolder = work.path().string();
    app.strSurfaceFile = Work("SURFACE1.TRI");
    app.strProjectFile = Work("Job.VN5");
    app.ProjectSettings.ModelSettings = {};
    app.pShell = &shell;
    SetMessageRoutine(&messages);
    vn::ui::SetHeadless(true);
    vn::ui::PickQueue::Instance().Clear();
    control = CreateTesselCtrl();
    SurfaceHosts hosts;
    hosts.cad = &cad.Control();
    hosts.surface = [this] { return control; };
    hosts.prepareDump = [this] {
        ++dumpsWritten;
        return dumpPoints.empty() ? std::string() : WriteDump(Work("SURFACE1"), dumpPoints);
    };
    hosts.featureRows = [this] { return static_cast<int>(dumpPoints.size()) + 1; };
    hosts.inputBox = [this](const std::string& prompt, std::string& text, bool) {
        prompts.push_back(prompt);
        defaults.push_back(text);
        // With no reply queued the offered text comes back, as if the default were accepted.
        if (replies.empty()) return text;
        std::string reply = replies.front();
        replies.pop_front();
        return reply;
    };
    hosts.placeMarkers = [this] { return markersPlaced; };
    hosts.toolTick = [this](const std::string& name) {
        return name == "xbls" && xblsPresent ? &xblsTicked : nullptr;
    };
    tools = std::make_unique<SurfaceModelTools>(std::move(hosts));
}

SurfaceTest::~SurfaceTest() {
    // The tools go first, since their callbacks still hand out the control destroyed next.
    tools.reset();
    DestroyTesselCtrl(control);
    SetMessageRoutine(nullptr);
    vn::ui::PickQueue::Instance().Clear();
    vn::ui::SetHeadless(false);
    App().pShell = nullptr;
}

void SurfaceTest::Triangulate(const std::vector<DumpPoint>& points) {
    dumpPoints = points;
    bool full = true, ask = true;
    tools->FullTriangulation(full, ask);
}

std::string SurfaceTest::AddPolyline(const std::vector<std::vector<double>>& points, bool closed) {
    return cad.Control().CREATEpoly(points, "0", 256, "", closed, "");
}

std::string SurfaceTest::Feedback() const {
    std::string all;
    for (const std::string& line : shell.feedback) all += line + "\n";
    return all;
}

// A file that cannot be opened reads as an empty string.
std::string SurfaceTest::ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void SurfaceTest::Pick(std::vector<std::vector<double>> points) {
    std::vector<vn::ui::Pick> picks;
    // A pick needs x and y; a left-out z becomes 0.
    for (const auto& p : points) picks.push_back({p[0], p[1], p.size() > 2 ? p[2] : 0.0});
    vn::ui::PickQueue::Instance().Set(std::move(picks));
}

} // namespace vn::surface::test
