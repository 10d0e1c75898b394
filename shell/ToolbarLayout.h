#pragma once
// The toolbar layout: bands (toolbars, menus, pop-ups and the bands of the
// docked panes) holding tools, read from and written to a layout file of our
// own (XML: <layout><band name caption type visible dock><tool id name
// caption picture group menu/>...</band></layout>). A tool's name is the
// command keyword it runs; a tool with a menu opens that pop-up band as a
// submenu instead.
// The window on screen builds its menus, toolbars and docks from it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vn::shell {

enum BandType : int {
    kToolbar = 0, // an ordinary toolbar
    kMenu = 1,    // a drop-down menu of the menu bar
    kPopup = 2,   // a list shown elsewhere (the undo list)
    kPane = 3,    // the band of a docked pane
};

struct Tool {
    Tool() = default;
    Tool(std::int32_t id, std::string name, std::string caption = {}, bool ticked = false,
         bool enabled = true, bool visible = true)
        : id(id), name(std::move(name)), caption(std::move(caption)), ticked(ticked), enabled(enabled),
          visible(visible) {}

    std::int32_t id = 0;
    std::string name;
    std::string caption;
    bool ticked = false;
    bool enabled = true;
    bool visible = true;
    std::string picture;     // an icon name of the freedesktop icon theme
    bool beginGroup = false; // a separator before the tool
    std::string subBand;     // the pop-up band this tool opens as a submenu
    bool checkItem = false;  // shown with a tick box even when not ticked
};

struct Band {
    std::string name;
    std::string caption;
    int type = kToolbar;
    bool visible = true;
    int dock = 0; // 0 to 3 docked (top, bottom, left, right), 4 floating
    std::vector<Tool> tools;
};

// A caption as plain words: without its accelerator marks ("&&" is one "&")
// and without the dots that promise a dialog. Tooltips and undo entries use it.
std::string CaptionWords(const std::string& caption);

class ToolbarLayout {
public:
    static constexpr const char* kNewCommandsBand = "New Commands";

    // False, with the file and what is wrong in error, for a file that cannot
    // be read or is not a layout; the layout is then left as it was.
    bool Load(const std::string& path, std::string& error);
    // Written through a temporary file renamed over the old one.
    bool Save(const std::string& path, std::string& error) const;

    // The first tool whose name equals name without regard to case.
    Tool* findtool(const std::string& name);
    const Tool* findtool(const std::string& name) const;
    // The first band whose name equals name exactly.
    Band* findband(const std::string& name);
    const Band* findband(const std::string& name) const;
    // A tool ID no tool has yet.
    std::int32_t GetUniqueToolID() const;
    // Copies the tool's caption and visibility to every tool with its ID.
    void UpdateToolCaptionAndVisibility(const Tool& tool);
    // Adds the tools of the system layout that this layout lacks (by name) to
    // the band "New Commands", made and shown when needed; the count added.
    // Submenu tools are not copied: their commands are, one by one.
    int MergeMissingTools(const ToolbarLayout& system);
    // Adds each menu of the system layout that this layout lacks (by band name)
    // but whose tools its menus hold, after the band that precedes it there, and
    // moves those tools into it (a layout saved before the Help menu holds the
    // help tools in the View menu). The count of menus added.
    int AdoptMissingMenus(const ToolbarLayout& system);
    bool ToggleToolbar(const std::string& band);
    bool GetBarVis(const std::string& band) const;

    std::vector<Band> bands;
};

} // namespace vn::shell
