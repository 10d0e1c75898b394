// Opening an older project brings its drawing and feature grid up to date by
// the stamp it was saved with, and leaves the running program's stamp.
#include "shell/VersionStamp.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/Grid.h"

#include <gtest/gtest.h>

namespace {

using vn::shell::VersionStamp;

// Builds a small project as an older program might have saved it, runs the upgrade on it, and
// checks the drawing, the feature grid's combo list and the stored stamp. A fresh project is made
// for each case, so one upgrade can't affect the next. The order of adding matters: four texts go
// in first, the one on "$XBL" leading, and a line last, and the checks find them by position.
struct OldProject {
    explicit OldProject(std::int64_t stamp) : raw(2, 3, 1, 0), features(2, 5, 1, 0) {
        // Stamp 0 writes nothing, so the grid stays like one that never had a stamp.
        if (stamp > 0) vn::shell::WriteVersionStamp(raw, stamp);
        features.Columns().SetComboList(3, "#0;None|#1;Curve|");
        for (const char* layer : {"$XBL", "$DUP", "$BRKLINES", "KERB"}) {
            drawing.EnsureLayer(layer);
            auto text = drawing.NewEntity<cadengine::TextEntity>();
            text->tag = "A&B&C", text->layer = layer;
            drawing.Add(std::move(text));
        }
        // Its tag holds an ampersand too, so a replacement reaching beyond texts would show.
        auto line = drawing.NewEntity<cadengine::LineEntity>();
        line->tag = "pipe&cable";
        drawing.Add(std::move(line));
    }
    std::vector<std::string> Tags() const {
        std::vector<std::string> tags;
        for (const auto& e : drawing.Model().entities) tags.push_back(e->tag);
        return tags;
    }
    bool HasLayer(const char* name) const { return drawing.Layers().Find(name) != nullptr; }

    vn::grid::Grid raw, features;
    cadengine::Document drawing;
};

TEST(VersionStampTest, StampOfAVersion) {
    // Major times 100000000, plus minor times 10000, plus build: 500000000 + 10000 + 381. A build
    // up to 9999 stays below the next minor, so stamps compare in version order.
    EXPECT_EQ(VersionStamp(5, 1, 381), 500010381);
    EXPECT_EQ(VersionStamp(4, 9, 9999), 400099999);
    EXPECT_EQ(vn::shell::StoredVersionStamp(vn::grid::Grid(2, 2)), 0); // none stored
}

TEST(VersionStampTest, OlderProjectsAreUpgradedByTheirStamp) {
    const std::int64_t running = VersionStamp(5, 1, 0);
    const std::string text = "A-comma-B-comma-C";
    struct Case {
        std::int64_t stamp;
        bool textsReplaced, layersRenamed;
    };
    // The layer cases meet at the boundary: build 357 of 5.0 is still renamed, 358 is not. Text
    // replacement has already stopped by 5.0.100.
    for (const Case& c :
         {Case{0, true, true}, Case{VersionStamp(4, 2, 100), true, true},
          Case{VersionStamp(5, 0, 100), false, true}, Case{VersionStamp(5, 0, 357), false, true},
          Case{VersionStamp(5, 0, 358), false, false}, Case{running, false, false}}) {
        OldProject project(c.stamp);
        // The 3 is the features column given the old combo list in the constructor.
        vn::shell::UpdateToLatestVersion(project.raw, project.features, 3, project.drawing, running);
        const std::vector<std::string> tags = project.Tags();
        EXPECT_EQ(tags[0], c.textsReplaced ? text : "A&B&C") << c.stamp;
        EXPECT_EQ(tags.back(), "pipe&cable") << c.stamp; // only texts
        EXPECT_EQ(project.HasLayer("$DTM-Crossing Breaklines"), c.layersRenamed) << c.stamp;
        EXPECT_EQ(project.HasLayer("$DTM-Duplicate Points"), c.layersRenamed) << c.stamp;
        EXPECT_EQ(project.HasLayer("$DTM-Breaklines"), c.layersRenamed) << c.stamp;
        // The old name must be gone after a rename, not kept beside the new one.
        EXPECT_EQ(project.HasLayer("$XBL"), !c.layersRenamed) << c.stamp;
        EXPECT_EQ(project.drawing.Model().entities.Item(0)->layer,
                  c.layersRenamed ? "$DTM-Crossing Breaklines" : "$XBL")
            << c.stamp;
        // Comparing two bools also fails if a newer project's list is replaced.
        EXPECT_EQ(project.features.Columns().ComboList(3) == vn::shell::kUpgradedCurveChoices,
                  c.layersRenamed)
            << c.stamp;
        EXPECT_EQ(vn::shell::StoredVersionStamp(project.raw), running) << c.stamp;
    }
}

} // namespace
