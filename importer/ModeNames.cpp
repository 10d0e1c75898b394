#include "ModeNames.h"

#include "ModeRegistry.h"

#include <utility>

namespace importer {

namespace {

using ModeName = std::pair<int, const char*>;

constexpr ModeName kExportModes[] = {
    {-100, "ARE Upload"},    {-101, "Comma Separated Text"}, {-102, "400 Upload"},
    {-103, "XYZ Text"},      {-105, "Dwy Line File"},        {-106, "SRT Export"},
    {-107, "Comma Records"}, {-108, "Raw Grid for Script"},
};

template <std::size_t N> std::string ListOf(const ModeName (&modes)[N]) {
    std::string list;
    for (const auto& [mode, name] : modes) list += "#" + std::to_string(mode) + ";" + name + "|";
    return list;
}

} // namespace

std::string ImportTypesList() {
    std::string list;
    for (const rawwords::FileKind& kind : RegisteredFileKinds())
        list += "#" + std::to_string(kind.mode) + ";" + kind.name + "|";
    return list;
}

std::string ExportTypesList() {
    return ListOf(kExportModes);
}

} // namespace importer
