// The wait cursor shown while a conversion runs, when the process has a Qt GUI.
#pragma once

namespace rawconv {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_ = false;
};

} // namespace rawconv
