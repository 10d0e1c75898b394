#pragma once
// The command keywords of import and exchange: "import" (the import command
// sequence; an argument names the file, none lets the user choose) and
// "exportsurface" (the displayed surface to a field controller through the
// data-transfer engine).
#include "CommandKeywordTable.h"

namespace vn::exchange {

class ImportSequence;

void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import);

} // namespace vn::exchange
