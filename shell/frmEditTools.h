#pragma once
// The side-bar palette's logic (frmEditTools): five tabs of command links
// ("Survey", "CAD", "DTM", "Surfaces", "Plotting") read from "sidebar.txt",
// arranged as an accordion (the headers of the tabs up to the selected one at
// the top, the rest at the bottom, the selected page between), docked at the
// left of the main window or floating. A link runs its command text through
// the dispatcher as if typed; a floating palette hides itself first.
// Positions are in twips, as the pane's layout rules give them.
//
// "sidebar.txt": a line equal to a section name opens that tab's section; a
// line beginning with one blank is an entry "<caption>,<tag>" of the open
// section (caption "-": an empty cell; tag "-": a heading); an empty line keeps
// the section open, any other line closes it; a line beginning with "---" ends
// the file.
#include <array>
#include <functional>
#include <string>
#include <vector>

struct SidebarLink {
    std::string caption, tag; // tag: the command text
    int left = 0, top = 0;
    bool visible = true;
    bool heading = false; // black, bold, not underlined
};

struct SidebarTab {
    std::string caption;
    std::vector<SidebarLink> links;
    int headerTop = 0;
    int width = 0; // header and page
    bool pageVisible = false;
    int pageTop = 0, pageHeight = 0;
};

// The toolbar band the palette lives in ("bandEditTools"), as the toolbar
// control keeps it. Client sizes in twips.
struct SidebarBand {
    std::function<bool()> exists;
    std::function<int()> clientWidth, clientHeight;
    std::function<bool()> floating, visible;
    // Docked at the left, or floating with its top-left this far (twips) from
    // the main window's.
    std::function<void(bool docked, int left, int top)> place;
    std::function<void()> hide, show;
    std::function<void()> widenGrids; // band "barGrids" to at least 5000 twips
};

class frmEditTools {
public:
    static constexpr int kHeaderHeight = 375; // twips
    static constexpr int kTwipsPerPixel = 15;
    static inline const char* const kSections[5] = {"Survey", "CAD", "DTM", "Surfaces", "Plotting"};

    std::array<SidebarTab, 5> tabs;
    int currentTab = 0;
    bool dockPinVisible = true, floatPinVisible = false;
    SidebarBand band;
    std::function<void(const std::string& commandLine)> runCommand;

    // Reads the side-bar file into the five tabs (Form_Load), then ActivateNow.
    void Form_Load(const std::string& sidebarFile);
    // The entries of one section of the file's text, placed.
    static std::vector<SidebarLink> LoadSidebarTab(const std::string& text, const std::string& section);
    void ActivateNow();
    void SizeSidebarToBand();
    void ShowSidebarTab(int tab);
    void PinDown(bool down);
    void HideSidebarIfFloating();
    void picTab_Click(int tab) { ShowSidebarTab(tab); }
    void LinkClicked(int tab, std::size_t link);
    // The keyword "tooltoolsfly" and the docked start: a shown palette is
    // hidden, a hidden one shown (floating over the main window when it
    // floats); with pin set the palette is then docked.
    void ToggleEditToolsBar(bool pin);
};
