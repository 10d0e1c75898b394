#pragma once
// The command keywords of import and exchange: "import" (the import command
// sequence; an argument names the file, none lets the user choose) and
// "exportsurface" (the displayed surface to a field controller through the
// data-transfer engine), and the exports "exportxyz" (coordinates), "exportraw"
// (raw data by the target's extension) and "exportgenio" (GENIO), and "printdata" (the printed data report);
// each export takes its target as the argument, or lets the user choose one.
#include "core/CommandKeywordTable.h"

#include <functional>
#include <string>

class CadEntitiesPort;

namespace vn::exchange {

class ImportSequence;

// cad is the drawing the surface and GENIO exports read. printData runs "printdata" (the report window lives
// with the windows); the keyword stays unregistered without it. genioTarget is the GENIO export's save dialog
// (filter, folder key) with its settings-file choice; the plain save dialog when empty.
using GenioTargetDialog = std::function<std::string(const std::string& filter, const std::string& folderKey)>;
void RegisterExchangeCommands(vn::CommandKeywordTable& table, ImportSequence& import, CadEntitiesPort& cad,
                              std::function<void(const std::string& argument)> printData = {},
                              GenioTargetDialog genioTarget = {});

} // namespace vn::exchange
