#pragma once
// The last-command items at the end of the drawing's right-click menu
// (mnuLastCommand 0 to 6): the command-line box keeps them in step with the
// commands run, newest first. The main window implements this; tests use the
// recording fake in testsupport/.
#include <string>

class RecentCommandsMenu {
public:
    static constexpr int kItems = 7;

    virtual ~RecentCommandsMenu() = default;
    virtual std::string Caption(int index) const = 0;
    virtual void SetCaption(int index, const std::string& caption) = 0;
    virtual void SetVisible(int index, bool visible) = 0;
};
