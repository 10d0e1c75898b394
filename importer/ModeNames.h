#pragma once
// The combo lists of the options window's file-type grids: "#<mode>;<name>|" for
// every mode LoadFile reads (as the readers register themselves, ModeRegistry.h)
// and every mode ConvertFile writes.
#include <cstdint>
#include <string>
#include <vector>

namespace importer {

std::string ImportTypesList();
std::string ExportTypesList();

} // namespace importer
