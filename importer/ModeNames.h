#pragma once
// The combo lists of the options window's file-type grids: "#<mode>;<name>|" for
// every mode LoadFile reads and every mode ConvertFile writes.
#include <cstdint>
#include <string>
#include <vector>

namespace importer {

std::string ImportTypesList();
std::string ExportTypesList();
// The modes LoadFile reads, as the list names them.
std::vector<std::int32_t> ImportModeNumbers();

} // namespace importer
