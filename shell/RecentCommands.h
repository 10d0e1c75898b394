#pragma once
// The seven last-command items of the drawing's right-click menu, newest
// first: their captions and visibility. The command line keeps them in step;
// the window on screen shows them as menu entries.
#include "survey/hosts/RecentCommandsMenu.h"

#include <array>
#include <functional>

class RecentCommands final : public RecentCommandsMenu {
public:
    std::string Caption(int index) const override {
        return InRange(index) ? captions_[index] : std::string();
    }
    void SetCaption(int index, const std::string& caption) override {
        if (!InRange(index)) return;
        captions_[index] = caption;
        if (changed) changed(index);
    }
    void SetVisible(int index, bool visible) override {
        if (!InRange(index)) return;
        visible_[index] = visible;
        if (changed) changed(index);
    }
    bool Visible(int index) const { return InRange(index) && visible_[index]; }
    // Called after an item changed (the menu on screen follows).
    std::function<void(int index)> changed;

private:
    static bool InRange(int index) { return index >= 0 && index < kItems; }
    std::array<std::string, kItems> captions_;
    std::array<bool, kItems> visible_{};
};
