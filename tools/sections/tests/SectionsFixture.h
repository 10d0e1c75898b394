#pragma once
// A set of sections over a scratch work folder: the project drawing, a surface
// control that answers with a written report, and the messages shown.
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/hosts/TesselHost.h"
#include "testsupport/TempFolder.h"
#include "tools/sections/frmSections.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace vn::sections::test {

// Records every message and answers with the next queued answer, or the
// default button when none is queued.
class RecordingMessages final : public MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string&, const std::string&,
                    long) override {
        shown.push_back(prompt);
        if (answers.empty()) return DefaultAnswer(buttons);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::string> shown;
    std::vector<int> answers;
};

// A surface control whose cuts write a given report beside the model (or pass
// the cut on to a real control), counting the cuts.
class ScriptedSurface final : public TesselHost {
public:
    std::int32_t SetSetting(std::int32_t, double) override { return 0; }
    std::int32_t SetPointSetting2(const std::string&, std::int32_t, std::int32_t,
                                  const std::string&) override {
        return 0;
    }
    std::int32_t BatchTriangulate(const std::string&, std::int32_t) override { return 0; }
    std::int32_t GetXsect(const std::string& model, const std::string& planPoints) override;

    TesselHost* real = nullptr;      // when set, cuts go to it
    std::vector<std::string> report; // otherwise the report written
    std::int32_t answer = 1;
    std::vector<std::string> cuts; // plan points of each cut
};

class SectionsTest : public ::testing::Test {
protected:
    SectionsTest();
    ~SectionsTest() override;

    // A polyline of the project drawing through plan points; its handle.
    std::string AddPlanLine(const std::vector<std::pair<double, double>>& points,
                            const std::string& layer = "0");
    // An empty model file, so that the source is listed.
    std::string TouchModel(const std::string& name);
    // Sets up a set of sections on a line (the model SURFACE1.TRI exists).
    void SetUpOn(const std::vector<std::pair<double, double>>& points, int mode);

    vn::test::TempFolder work;
    cadengine::Document plan;
    ScriptedSurface surface;
    RecordingMessages messages;
    frmSections sections;
};

// Ground rising from 10 to 14 across a design level of 12: fill left of the
// centre line, cut right of it, each 10 square metres; drawn twice exaggerated.
inline const std::vector<std::string> kGround = {"0,0,-10,10,", "0,0,10,14,"};
inline const std::vector<std::string> kDesign = {"0,0,-10,12,", "0,0,10,12,"};

// Cross sections at chainage 0 over two sources, the project surface
// (source 1) and the second surface (source 2), whose profiles come from
// cached section lines.
class TwoSourcesTest : public SectionsTest {
protected:
    // Sets up and draws the section with the two sources' cached lines.
    void Draw(const std::vector<std::string>& one, const std::vector<std::string>& two) {
        TouchModel("Surface2.TRI");
        SetUpOn({{0, -100}, {0, 100}}, 1);
        sections.Start(); // the scripted cut gives nothing: the profiles come from the cache
        ASSERT_EQ(sections.grdXSSource.Rows(), 3);
        sections.grdFileStore.Add(sections.SectionKey(sections.grdXSSource.TextMatrix(1, 1)), one);
        sections.grdFileStore.Add(sections.SectionKey(sections.grdXSSource.TextMatrix(2, 1)), two);
        sections.SettingChanged();
    }
    std::vector<const cadengine::Entity*> Block() const {
        std::vector<const cadengine::Entity*> out;
        const cadengine::Block* block = sections.VDPreview.FindBlock("CH0.000");
        if (block)
            for (size_t i = 0; i < block->entities.Count(); ++i) out.push_back(block->entities.Item(i));
        return out;
    }
    std::vector<const cadengine::PolylineEntity*> Hatches() const {
        std::vector<const cadengine::PolylineEntity*> out;
        for (const cadengine::Entity* e : Block())
            if (auto* p = cadengine::As<cadengine::PolylineEntity>(e); p && p->fillStyle == 12)
                out.push_back(p);
        return out;
    }
    std::vector<std::string> Texts(double rotation) const {
        std::vector<std::string> out;
        for (const cadengine::Entity* e : Block())
            if (auto* t = cadengine::As<cadengine::TextEntity>(e); t && t->rotation == rotation)
                out.push_back(t->text);
        return out;
    }
    // Upright values of the bands, by the band's lower edge.
    std::map<double, std::vector<std::string>> Bands() const {
        std::map<double, std::vector<std::string>> out;
        for (const cadengine::Entity* e : Block())
            if (auto* t = cadengine::As<cadengine::TextEntity>(e); t && t->rotation == std::numbers::pi / 2)
                out[t->insertion.y].push_back(t->text);
        return out;
    }
    std::string Area(int col) const { return sections.grdXSChainage.TextMatrix(1, col); }
};

} // namespace vn::sections::test
