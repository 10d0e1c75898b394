#include "ToolbarLayout.h"

#include "RightClickMenu.h"
#include "core/QivFiles.h"
#include "core/VnError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace vn::shell {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

Tool ReadTool(const pugi::xml_node& node) {
    Tool tool;
    tool.id = node.attribute("id").as_int();
    tool.name = node.attribute("name").as_string();
    tool.caption = node.attribute("caption").as_string(tool.name.c_str());
    tool.ticked = node.attribute("ticked").as_bool(false);
    tool.enabled = node.attribute("enabled").as_bool(true);
    tool.visible = node.attribute("visible").as_bool(true);
    tool.picture = node.attribute("picture").as_string();
    tool.beginGroup = node.attribute("group").as_bool(false);
    tool.subBand = node.attribute("menu").as_string();
    tool.checkItem = node.attribute("check").as_bool(false);
    return tool;
}

constexpr int kFloating = 4; // the highest dock value: 0 to 3 docked, 4 floating

// A whole-number attribute of a band within its range; one outside it (or not a
// number) is noted in the program log, naming the file and the band, and read as
// the default, so that a hand-edited layout still loads.
int BoundedAttribute(const pugi::xml_node& node, const char* name, int lowest, int highest, int fallback,
                     const char* what, const std::string& path) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    const std::string text = attribute.as_string();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && value >= lowest && value <= highest) return static_cast<int>(value);
    std::string note = path + ": band \"" + node.attribute("name").as_string() + "\" has " + what + " \"" +
                       text + "\", which is not " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + "; " + std::to_string(fallback) + " is used";
    vn::GetProgramLog().WriteLog(note);
    return fallback;
}

bool ReadBand(const pugi::xml_node& node, const std::string& path, Band& band, std::string& problem) {
    band.name = node.attribute("name").as_string();
    if (band.name.empty()) {
        problem = "a band without a name";
        return false;
    }
    band.caption = node.attribute("caption").as_string(band.name.c_str());
    band.type = BoundedAttribute(node, "type", kToolbar, kPane, kToolbar, "band type", path);
    band.visible = node.attribute("visible").as_bool(true);
    band.dock = BoundedAttribute(node, "dock", 0, kFloating, 0, "dock", path);
    for (pugi::xml_node t : node.children("tool")) {
        band.tools.push_back(ReadTool(t));
        if (band.tools.back().name.empty()) {
            problem = "a tool without a name in band \"" + band.name + "\"";
            return false;
        }
    }
    return true;
}

void WriteTool(pugi::xml_node node, const Tool& tool) {
    node.append_attribute("id") = tool.id;
    node.append_attribute("name") = tool.name.c_str();
    node.append_attribute("caption") = tool.caption.c_str();
    if (tool.ticked) node.append_attribute("ticked") = true;
    if (!tool.enabled) node.append_attribute("enabled") = false;
    if (!tool.visible) node.append_attribute("visible") = false;
    if (!tool.picture.empty()) node.append_attribute("picture") = tool.picture.c_str();
    if (tool.beginGroup) node.append_attribute("group") = true;
    if (!tool.subBand.empty()) node.append_attribute("menu") = tool.subBand.c_str();
    if (tool.checkItem) node.append_attribute("check") = true;
}

} // namespace

std::string CaptionWords(const std::string& caption) {
    std::string words = PlainCaption(caption);
    if (words.size() > 3 && words.compare(words.size() - 3, 3, "...") == 0) words.resize(words.size() - 3);
    return words;
}

bool ToolbarLayout::Load(const std::string& path, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        error = path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = document.child("layout");
    if (!root) {
        error = path + ": not a toolbar layout (no <layout> element)";
        return false;
    }
    std::vector<Band> loaded;
    for (pugi::xml_node node : root.children("band")) {
        Band band;
        std::string problem;
        if (!ReadBand(node, path, band, problem)) {
            error = path + ": " + problem;
            return false;
        }
        loaded.push_back(std::move(band));
    }
    bands = std::move(loaded);
    return true;
}

bool ToolbarLayout::Save(const std::string& path, std::string& error) const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("layout");
    root.append_attribute("version") = 1;
    for (const Band& band : bands) {
        pugi::xml_node node = root.append_child("band");
        node.append_attribute("name") = band.name.c_str();
        node.append_attribute("caption") = band.caption.c_str();
        node.append_attribute("type") = band.type;
        node.append_attribute("visible") = band.visible;
        node.append_attribute("dock") = band.dock;
        for (const Tool& tool : band.tools) WriteTool(node.append_child("tool"), tool);
    }
    std::ostringstream text;
    document.save(text, "  ");
    if (Qivutils::ReplaceFileContents(path, text.str())) return true;
    error = path + ": the layout could not be written";
    return false;
}

Tool* ToolbarLayout::findtool(const std::string& name) {
    return const_cast<Tool*>(static_cast<const ToolbarLayout&>(*this).findtool(name));
}

const Tool* ToolbarLayout::findtool(const std::string& name) const {
    for (const Band& band : bands)
        for (const Tool& tool : band.tools)
            if (SameName(tool.name, name)) return &tool;
    return nullptr;
}

Band* ToolbarLayout::findband(const std::string& name) {
    return const_cast<Band*>(static_cast<const ToolbarLayout&>(*this).findband(name));
}

const Band* ToolbarLayout::findband(const std::string& name) const {
    for (const Band& band : bands)
        if (band.name == name) return &band;
    return nullptr;
}

std::int32_t ToolbarLayout::GetUniqueToolID() const {
    std::vector<std::int32_t> ids;
    for (const Band& band : bands)
        for (const Tool& tool : band.tools) ids.push_back(tool.id);
    const std::int32_t highest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    if (highest < std::numeric_limits<std::int32_t>::max()) return highest + 1;
    // The highest ID is taken (a layout written by hand): the lowest free positive one.
    std::sort(ids.begin(), ids.end());
    std::int32_t next = 1;
    for (std::int32_t id : ids) {
        if (id > next) break;
        if (id == next) ++next;
    }
    return next;
}

void ToolbarLayout::UpdateToolCaptionAndVisibility(const Tool& source) {
    const Tool copy = source; // the source may be one of the tools changed
    for (Band& band : bands)
        for (Tool& tool : band.tools)
            if (tool.id == copy.id) {
                tool.caption = copy.caption;
                tool.visible = copy.visible;
            }
}

int ToolbarLayout::MergeMissingTools(const ToolbarLayout& system) {
    int added = 0;
    for (const Band& systemBand : system.bands)
        for (const Tool& tool : systemBand.tools) {
            if (!tool.subBand.empty() || findtool(tool.name)) continue;
            Band* target = findband(kNewCommandsBand);
            if (!target) {
                bands.push_back(Band{kNewCommandsBand, kNewCommandsBand, kToolbar, true, 0, {}});
                target = &bands.back();
            }
            Tool copy = tool;
            copy.id = GetUniqueToolID();
            target->tools.push_back(copy);
            target->visible = true;
            ++added;
        }
    return added;
}

int ToolbarLayout::AdoptMissingMenus(const ToolbarLayout& system) {
    int added = 0;
    for (std::size_t at = 0; at < system.bands.size(); ++at) {
        const Band& menu = system.bands[at];
        if (menu.type != kMenu || findband(menu.name)) continue;
        // Only a menu whose tools this layout's menus hold: a layout made without
        // menus stays without them.
        const bool held = std::any_of(menu.tools.begin(), menu.tools.end(), [&](const Tool& wanted) {
            return std::any_of(bands.begin(), bands.end(), [&](const Band& b) {
                return b.type == kMenu && std::any_of(b.tools.begin(), b.tools.end(),
                                                      [&](const Tool& t) { return t.name == wanted.name; });
            });
        });
        if (!held) continue;
        // After the band that comes before it in the system layout, else at the end.
        auto place = bands.end();
        if (at > 0)
            place = std::find_if(bands.begin(), bands.end(),
                                 [&](const Band& b) { return b.name == system.bands[at - 1].name; });
        const auto index = place == bands.end() ? bands.size() : std::size_t(place - bands.begin()) + 1;
        bands.insert(bands.begin() + std::ptrdiff_t(index),
                     Band{menu.name, menu.caption, kMenu, menu.visible, menu.dock, {}});
        for (const Tool& wanted : menu.tools) {
            Tool tool = wanted;
            tool.id = GetUniqueToolID(); // a tool this layout lacks comes new from the system layout
            for (std::size_t b = 0; b < bands.size(); ++b) {
                if (b == index || bands[b].type != kMenu) continue;
                std::vector<Tool>& tools = bands[b].tools;
                const auto found = std::find_if(tools.begin(), tools.end(),
                                                [&](const Tool& t) { return t.name == wanted.name; });
                if (found == tools.end()) continue;
                tool = *found;
                tool.beginGroup = wanted.beginGroup;
                tools.erase(found);
                break;
            }
            bands[index].tools.push_back(std::move(tool));
        }
        ++added;
    }
    return added;
}

bool ToolbarLayout::ToggleToolbar(const std::string& name) {
    Band* band = findband(name);
    if (band) band->visible = !band->visible;
    return band != nullptr;
}

bool ToolbarLayout::GetBarVis(const std::string& name) const {
    const Band* band = findband(name);
    return band && band->visible;
}

} // namespace vn::shell
