/*
 * Turns the text of a side-bar file into tabs of placed command links and keeps the tabs laid out
 * as an accordion inside a toolbar band. Form_Load parses the text once per tab and ends in
 * ActivateNow, which sizes the tabs and opens the current one. The layout methods reach the band
 * through callbacks and do nothing while it does not exist. currentTab remembers the open tab, so
 * docking or showing the palette again brings back the same one.
 */
#include "frmEditTools.h"

#include "core/ProgramLog.h"
#include "platform/profile/FileContents.h"

namespace {

constexpr int kRow = 300;         // twips between rows of links
constexpr int kLeftColumn = 90;   // a link's left in the left column
constexpr int kColumnStep = 2200; // to the right column
constexpr int kHeadingLeft = 30;

// Only blanks at the end go; a leading blank must stay, as it marks an entry.
std::string TrimRight(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

bool IsEnd(const std::string& line) {
    return line.rfind("---", 0) == 0;
}

// Places one entry at the current position and advances it.
void Place(SidebarLink& link, int& left, int& top) {
    // An empty cell is hidden but still uses up its position.
    if (link.caption == "-") {
        link.visible = false;
    } else if (link.tag == "-") {
        link.heading = true;
        // A heading due in the right column (left 2290) moves to the next row at 30 instead, and
        // the entry after it lands beside it at 2230.
        if (left > 1000) {
            top += kRow;
            left = kHeadingLeft;
        }
    }
    link.left = link.heading ? kHeadingLeft : left;
    link.top = top;
    if (left >= 1000) {
        left = kLeftColumn;
        top += kRow;
    } else {
        left += kColumnStep;
    }
}

} // namespace

std::vector<SidebarLink> frmEditTools::LoadSidebarTab(const std::string& text, const std::string& section) {
    std::vector<SidebarLink> links;
    int left = kLeftColumn, top = 60;
    bool open = false;
    for (const std::string& raw : vn::files::SplitLines(text)) {
        const std::string line = TrimRight(raw);
        if (IsEnd(line)) break;
        if (line == section) {
            open = true;
            continue;
        }
        if (!open || line.empty()) continue;
        // The name of another section ends up here too. Reading goes on, so a section that is
        // opened again later adds its entries after the earlier ones.
        if (line[0] != ' ') {
            open = false;
            continue;
        }
        const std::string entry = line.substr(1);
        // Without a comma the whole entry is the caption and the tag stays empty; text after a
        // second comma is dropped.
        const std::size_t comma = entry.find(',');
        SidebarLink link;
        link.caption = entry.substr(0, comma);
        if (comma != std::string::npos)
            link.tag = entry.substr(comma + 1, entry.find(',', comma + 1) - comma - 1);
        Place(link, left, top);
        links.push_back(std::move(link));
    }
    return links;
}

// A file without its "---" end is read to its end; the log says so.
void frmEditTools::Form_Load(const std::string& sidebarFile) {
    const auto text = vn::files::ReadWholeFile(sidebarFile);
    dockPinVisible = true;
    floatPinVisible = false;
    for (int i = 0; i < 5; ++i) {
        tabs[i].caption = kSections[i];
        // An unreadable file still gives all five tabs their captions, with no links.
        tabs[i].links = text ? LoadSidebarTab(*text, kSections[i]) : std::vector<SidebarLink>{};
    }
    if (text && !text->empty()) {
        const auto lines = vn::files::SplitLines(*text);
        bool ended = false;
        for (const std::string& line : lines) ended |= IsEnd(TrimRight(line));
        if (!ended)
            INIutils::WriteLog(sidebarFile + " line " + std::to_string(lines.size()) +
                               ": the file has no \"---\" end line; read to its end");
    }
    ActivateNow();
}

void frmEditTools::ActivateNow() {
    SizeSidebarToBand();
    ShowSidebarTab(currentTab);
}

void frmEditTools::SizeSidebarToBand() {
    if (!band.exists || !band.exists()) return;
    const int width = band.clientWidth(), height = band.clientHeight();
    if (width < 1 || height < 1) return;
    for (SidebarTab& tab : tabs) tab.width = width + 60;
}

// With a client height of 6000 and tab 1 selected, step is 360: headers 0 and 1 stand at 210 and
// 570, headers 2 to 4 at 4720, 5080 and 5440. The page runs from 945 to 4720, a height of 3775.
// selected must be 0 to 4, as it indexes tabs directly.
void frmEditTools::ShowSidebarTab(int selected) {
    if (!band.exists || !band.exists()) return;
    const int clientHeight = band.clientHeight();
    if (band.clientWidth() == 0 || clientHeight == 0) return;
    const int step = kHeaderHeight - kTwipsPerPixel; // each header overlaps the one above by a pixel
    const int count = static_cast<int>(tabs.size());
    for (int i = 0; i <= selected; ++i) tabs[i].headerTop = i * step + 210;
    for (int i = selected + 1; i < count; ++i) tabs[i].headerTop = clientHeight - 200 - (count - i) * step;
    for (int i = 0; i < count; ++i) tabs[i].pageVisible = i == selected;
    SidebarTab& page = tabs[selected];
    page.pageTop = page.headerTop + kHeaderHeight;
    const int below = selected + 1 < count ? tabs[selected + 1].headerTop : clientHeight - 200;
    // When the band is too low to leave room, the page keeps its former height.
    if (below - page.pageTop > 0) page.pageHeight = below - page.pageTop;
    currentTab = selected;
}

void frmEditTools::PinDown(bool down) {
    if (!band.exists || !band.exists()) return;
    dockPinVisible = !down;
    floatPinVisible = down;
    band.place(down, 500, 3000);
    if (down && band.widenGrids) band.widenGrids();
    ShowSidebarTab(currentTab);
}

void frmEditTools::HideSidebarIfFloating() {
    if (band.exists && band.exists() && band.floating && band.floating() && band.hide) band.hide();
}

// An index outside the tabs or links throws, through at().
void frmEditTools::LinkClicked(int tab, std::size_t link) {
    const SidebarLink& clicked = tabs.at(tab).links.at(link);
    if (!clicked.visible || clicked.heading) return;
    HideSidebarIfFloating();
    if (runCommand) runCommand(clicked.tag + " ");
}

void frmEditTools::ToggleEditToolsBar(bool pin) {
    if (!band.exists || !band.exists()) return;
    if (band.visible()) {
        band.hide();
    } else {
        if (band.floating()) band.place(false, 600, 3000);
        ActivateNow();
        band.show();
    }
    if (pin) PinDown(true);
}
