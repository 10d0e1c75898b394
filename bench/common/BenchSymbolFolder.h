// The "Tree" symbol (a ring of radius 0.5) in a fresh folder of the temporary
// folder, made the user's symbol folder, for the benchmarks that insert symbols.
#pragma once

#include <filesystem>
#include <string>

#include "core/AppGlobals.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"

namespace vn::bench {

// The folder's path; the caller removes it when done.
inline std::string MakeSymbolFolder(const std::string& name) {
    const std::string folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    cadengine::Document symbol;
    auto ring = symbol.NewEntity<cadengine::CircleEntity>();
    ring->radius = 0.5;
    symbol.Add(std::move(ring));
    cadengine::SaveDrawing(symbol, folder + "/Tree.VDF");
    vn::App().UserSettings.strSymbolsFolder = folder;
    return folder;
}

} // namespace vn::bench
