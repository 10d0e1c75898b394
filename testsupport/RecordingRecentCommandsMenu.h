#pragma once
// Recording fake of the main window's last-command menu items (survey/hosts/RecentCommandsMenu.h).
#include <array>
#include <string>
#include <vector>

#include "survey/hosts/RecentCommandsMenu.h"

namespace vn::test {

class RecordingRecentCommandsMenu final : public RecentCommandsMenu {
public:
    std::string Caption(int index) const override { return captions.at(index); }
    void SetCaption(int index, const std::string& caption) override { captions.at(index) = caption; }
    void SetVisible(int index, bool shown) override { visible.at(index) = shown; }

    // The captions of the items shown, in menu order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (int i = 0; i < kItems; ++i)
            if (visible[i]) shown.push_back(captions[i]);
        return shown;
    }

    std::array<std::string, kItems> captions;
    std::array<bool, kItems> visible{};
};

} // namespace vn::test
