#pragma once
// The report window's logic ("Varnel Notepad"): commands show text reports in
// it, and from it the text is saved, placed in the drawing as a text block, or
// (the neutral-datum report) turned into survey strings. One shared instance:
// each LoadVarnelNotepad replaces the text; the hidden buttons stay as the last
// caller set them until the window unloads. Sizes are in twips, as the window
// keeps them; the view (ui/frmNotepadView) converts them to pixels.
#include <functional>
#include <string>

class frmNotepad {
public:
    static constexpr const char* kCaption = "Varnel Notepad";
    static constexpr int kMinWidth = 6250, kMinHeight = 2500;

    std::string Text;
    // Empty, the handle of a drawing text the report shows, or "x,y,z" of a point.
    std::string Tag;
    int Width = kMinWidth, Height = kMinHeight;
    bool Visible = false;
    bool DisplayVisible = false;
    bool CreateFeatureVisible = false;

    // Shows the window modeless over the main window.
    std::function<void()> show;
    // The save chooser ("Report File (*.txt)|*.txt", the work folder); "" when cancelled.
    std::function<std::string()> chooseSaveFile;
    // The text block placed in the drawing on the current layer (USERtextblock).
    std::function<void(const std::string& text, std::string& tag)> addToPlan;
    // The DTM display options on their contours page.
    std::function<void()> display;
    // The neutral-datum contour turned into survey strings (the caller's work).
    // Optional: set by the neutral-datum command when it shows the button.
    std::function<void()> createAsFeature;

    // Fills the window: the title block, then the file's lines (each followed by
    // CR LF) with the size they need. False (the window not shown) when the file
    // cannot be opened or is empty. Error 362.
    bool LoadVarnelNotepad(const std::string& file, bool showMe, const std::string& title);
    // Appends the footer block: the footer word's report line, time, user, company.
    void AddFooter(const std::string& footer);

    // ---- buttons ----
    void cmdSave_Click();
    void cmdAddToPlan_Click();
    void cmdDisplay_Click();
    void cmdCreateFeature_Click();
    void Form_Unload();

    // ---- layout (twips) ----
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Layout {
        Rect text, close, addToPlan, saveAs, display, createFeature;
    };
    // The window held at least 6250 by 2500; the places of the text box and the buttons.
    Layout Form_Resize();

    // Writes the text (and CR LF) over a file; false with a message when it cannot.
    bool SaveText(const std::string& path) const;
};
