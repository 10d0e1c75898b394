#include "ModeNames.h"

#include <utility>

namespace importer {

namespace {

using ModeName = std::pair<int, const char*>;

constexpr ModeName kImportModes[] = {
    {100, "Geodimeter Job"},
    {101, "XYZ / CSV Coordinates"},
    {102, "Nikon 700"},
    {103, "Coordinates Without Point Names"},
    {104, "GENIO"},
    {106, "GPS Overhead Line Data"},
    {107, "Previous Version Raw Grid"},
    {108, "Nikon 400"},
    {109, "GENIO File"},
    {110, "LandScape ASC"},
    {111, "Trimble DC (Old)"},
    {112, "Point, X, Y, Z, Code, Description"},
    {113, "Trimble DC with Job Part"},
    {114, "Leica IDX"},
    {115, "Leica 1200 Job Folder"},
    {116, "Leica GSI-16 Variant"},
    {117, "Trimble DC"},
    {118, "XYZ Text with Header"},
    {119, "Leica GSI-8 Variant"},
    {120, "Trimble DC with CSV Part"},
    {121, "SDR Coordinates"},
    {122, "TC315"},
};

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

std::vector<std::int32_t> ImportModeNumbers() {
    std::vector<std::int32_t> modes;
    for (const auto& [mode, name] : kImportModes) modes.push_back(mode);
    return modes;
}

std::string ImportTypesList() {
    return ListOf(kImportModes);
}

std::string ExportTypesList() {
    return ListOf(kExportModes);
}

} // namespace importer
