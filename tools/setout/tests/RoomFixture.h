#pragma once
// The room setting-out wizard under test: a drawing document, a scripted
// instrument (positions in order, running or not), queued drawing picks and
// input-box answers, and the site controller's data root in the scratch folder.
#include "SetoutFixture.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/HeadlessRun.h"
#include "tools/setout/SiteControllerLink.h"
#include "tools/setout/frmRovask.h"

#include <deque>
#include <iomanip>
#include <memory>
#include <sstream>

namespace vn::test {

class ScriptedInstrument : public vn::setout::SiteControllerLink {
public:
    bool IsSCS900Running() override {
        if (runningChecks > 0) return --runningChecks, true;
        return running;
    }
    void btnStartSCS900_Click() override { ++starts; }
    std::array<double, 3> GetReceivedPosition() override {
        if (!positions.empty()) {
            const std::array<double, 3> p = positions.front();
            positions.pop_front();
            auto text = [](double v) {
                std::ostringstream out;
                out << std::setprecision(17) << v;
                return out.str();
            };
            Pane().txtE = text(p[0]), Pane().txtN = text(p[1]), Pane().txtZ = text(p[2]);
        }
        Pane().RefreshPosition();
        return Pane().RecP;
    }
    bool running = false;
    int runningChecks = 0; // runs for this many checks first, then as `running` says
    int starts = 0;
    std::deque<std::array<double, 3>> positions;
};

class RoomFixture : public SetoutFixture {
protected:
    void SetUp() override {
        SetoutFixture::SetUp();
        root = folder.root() + "/SCS Data/";
        VN5::VN5SetINI("SCS900", "DataRoot", root, VN5::SystemLevel);
        vn::setout::frmRovask::Host host;
        host.drawing = [this] { return &drawing; };
        host.getPoint = [this](const std::string& prompt, cadengine::Point3& p) {
            prompts.push_back(prompt);
            if (picks.empty()) return false;
            p = picks.front();
            picks.pop_front();
            return true;
        };
        host.inputBox = [this](const std::string& prompt) {
            prompts.push_back(prompt);
            std::string answer = inputs.empty() ? std::string() : inputs.front();
            if (!inputs.empty()) inputs.pop_front();
            return answer;
        };
        host.openDrawing = [](const std::string& path) { return path; }; // the drawing is there already
        host.selectFeature = [this] {
            std::string chosen = features.empty() ? std::string() : features.front();
            if (!features.empty()) features.pop_front();
            return chosen;
        };
        pane = std::make_unique<vn::setout::frmRovask>(host, instrument);
    }

    cadengine::Document drawing;
    ScriptedInstrument instrument;
    std::deque<cadengine::Point3> picks;
    std::deque<std::string> inputs;
    std::deque<std::string> features; // the feature pop-up's choices in turn ("" none)
    std::vector<std::string> prompts;
    std::string root;
    std::unique_ptr<vn::setout::frmRovask> pane;
};

} // namespace vn::test
