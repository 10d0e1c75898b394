#include "CadCommands.h"

#include "VbNumber.h"
#include "core/hosts/CADctrl.h"

#include <cmath>
#include <cstdint>

namespace cad {

namespace {

void RegisterClipboard(vn::CommandKeywordTable& table, CADctrl& control) {
    table.Register("cut", vn::UndoClass::Undoable, [&control](const std::string&) { control.Copy(true); });
    table.Register("copy", vn::UndoClass::NoUndo, [&control](const std::string&) { control.Copy(false); });
    // Pasted on the current layer (the empty name), at a point the user picks.
    table.Register("pastee", vn::UndoClass::Undoable,
                   [&control](const std::string&) { control.Paste("", true); });
    table.Register("pasteblock", vn::UndoClass::Undoable,
                   [&control](const std::string&) { control.Paste("", false); });
}

void RegisterViewModes(vn::CommandKeywordTable& table, CADctrl& control) {
    const std::pair<const char*, std::int16_t> modes[] = {
        {"go2d", 0}, {"go3d", 1}, {"goshade", 2}, {"gowire", 3}};
    for (const auto& [keyword, mode] : modes)
        table.Register(keyword, vn::UndoClass::NoUndo,
                       [&control, mode = mode](const std::string&) { control.Go3D(mode); });
    // "go3dview <n>": the standard view n (1 top to 10), as a whole number.
    table.Register("go3dview", vn::UndoClass::Undoable, [&control](const std::string& argument) {
        control.GoView(static_cast<std::int16_t>(std::lround(vb::Val(argument))));
    });
}

} // namespace

void RegisterCadCommands(vn::CommandKeywordTable& table, CADctrl& control) {
    RegisterClipboard(table, control);
    RegisterViewModes(table, control);
}

} // namespace cad
