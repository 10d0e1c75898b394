#pragma once
// The combo lists of the options window's file-type grids: "#<mode>;<name>|" for
// every mode LoadFile reads and every mode ConvertFile writes.
#include <string>

namespace importer {

std::string ImportTypesList();
std::string ExportTypesList();

} // namespace importer
