#pragma once
// The command keywords of import and exchange: "import" (the import command
// sequence; an argument names the file, none lets the user choose) and
// "exportsurface" (the displayed surface to a field controller through the
// data-transfer engine), and the exports "exportxyz" (coordinates), "exportraw"
// (raw data by the target's extension) and "exportgenio" (GENIO); each export
// takes its target as the argument, or lets the user choose one.
#include "CommandKeywordTable.h"

namespace vn::exchange {

class ImportSequence;

void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import);

} // namespace vn::exchange
