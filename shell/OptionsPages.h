#pragma once
// The pages of the options window and the controls on them. A control whose
// name holds "_" edits one setting: the section is the part before the first
// "_", the key the rest; the page's tag says at which level it is written
// ("SYSTEM" 2, "PROJECT" 0, any other 1). Adding a setting is one line here.
#include <string>
#include <utility>
#include <vector>

namespace vn::shell {

// Number: a text box that must hold one number in the C form (or nothing,
// which leaves the setting's default); OK refuses anything else.
enum class OptionKind { Check, List, Text, Number, Colour, Table, Button, Heading };

struct OptionItem {
    std::string text;
    int number = 0; // the item's data, what the setting stores
};

struct OptionControl {
    OptionControl(std::string name_, OptionKind kind_, std::string caption_,
                  std::vector<OptionItem> items_ = {}, int columns_ = 0)
        : name(std::move(name_)), kind(kind_), caption(std::move(caption_)), items(std::move(items_)),
          columns(columns_) {}
    std::string name;
    OptionKind kind = OptionKind::Text;
    std::string caption;
    std::vector<OptionItem> items; // lists
    int columns = 0;               // tables
};

struct OptionPage {
    std::string name;    // the frame's name
    std::string caption; // shown in the page list
    std::string tag;     // settings level word
    std::vector<OptionControl> controls;
};

// The window's pages in their design order (the tab order).
const std::vector<OptionPage>& OptionPages();

// Section and key of a control name; both empty when the name has no "_".
struct SectionKey {
    std::string section, key;
};
SectionKey SettingOfControl(const std::string& name);

// The settings level of a page's tag.
int SettingLevelOfTag(const std::string& tag);

} // namespace vn::shell
