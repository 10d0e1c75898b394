#pragma once
// What passes between a recording grid (OrlithGrid) and the window that shows it:
// the calls the grid makes on its screen (refresh, show a cell, copy) and what
// the view reports back (the edit text, the mouse position). Without a screen the
// calls do nothing, and Copy keeps the text in LastCopy. Held by the recording
// grid and handed out by Screen().
#include "platform/grid/Grid.h"

#include <string>

// What the grid asks of the window that shows it.
class OrlithGridScreen {
public:
    virtual ~OrlithGridScreen() = default;
    virtual void Refresh() = 0;
    virtual void ShowCell(int row, int col) = 0;
    virtual void Copy(const std::string& clipText) = 0;
};

class OrlithScreenLink {
public:
    explicit OrlithScreenLink(const vn::grid::Grid& grid) : grid_(grid) {}
    OrlithScreenLink(const OrlithScreenLink&) = delete;
    OrlithScreenLink& operator=(const OrlithScreenLink&) = delete;

    void SetScreen(OrlithGridScreen* screen) {
        screen_ = screen;
    } // optional: none while no window shows the grid
    void Refresh() {
        if (screen_) screen_->Refresh();
    }
    // Copies the selected range's text.
    void Copy() {
        lastCopy_ = grid_.Clip();
        if (screen_) screen_->Copy(lastCopy_);
    }
    void ShowCell(int row, int col) {
        grid_.TextView(row, col); // an index out of range fails here, as on screen
        if (screen_) screen_->ShowCell(row, col);
    }
    const std::string& LastCopy() const { return lastCopy_; }

    // Reported by the view.
    std::string EditText() const { return editText_; }
    void SetEditText(std::string text) { editText_ = std::move(text); }
    int MouseCol() const { return mouseCol_; }
    int MouseRow() const { return mouseRow_; }
    void SetMousePosition(int row, int col) { mouseRow_ = row, mouseCol_ = col; }

private:
    const vn::grid::Grid& grid_;
    OrlithGridScreen* screen_ = nullptr;
    std::string lastCopy_;
    std::string editText_;
    int mouseRow_ = -1, mouseCol_ = -1;
};
