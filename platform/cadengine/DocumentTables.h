#pragma once
// A document's tables: layouts (model space first), layers, line types, text and
// dimension styles, hatch patterns, image definitions and blocks, with their
// lookups and the renames whose entities follow. It knows nothing of handles or
// the undo history: the document removes what those refer to.
#include "Tables.h"

#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

class DocumentTables {
public:
    DocumentTables();
    DocumentTables(const DocumentTables&) = delete;
    DocumentTables& operator=(const DocumentTables&) = delete;

    // Back to a new document's tables: the "Model" layout (active), layer "0",
    // the standard line types and "STANDARD" styles; no hatch patterns (the
    // program defines its own from the settings).
    void Reset();
    // Exchanges every table with another document's (entities move with their
    // layouts and blocks, which keep their places in memory).
    void Swap(DocumentTables& other) noexcept;

    // ---- layouts ----
    Layout& Model() { return *model_; }
    const Layout& Model() const { return *model_; }
    Layout& ActiveLayout() { return *activeLayout_; }
    const Layout& ActiveLayout() const { return *activeLayout_; }
    const NamedTable<Layout>& Layouts() const { return layouts_; }
    Layout& AddLayout(std::string_view name) { return layouts_.Ensure(name); }
    bool SetActiveLayout(std::string_view name);
    // Never "Model"; the active layout falls back to model space.
    bool RemoveLayout(std::string_view name);

    // ---- layers ----
    NamedTable<Layer>& Layers() { return layers_; }
    const NamedTable<Layer>& Layers() const { return layers_; }
    bool RenameLayer(std::string_view oldName, std::string_view newName); // never "0"; entities follow
    bool LayerInUse(std::string_view name) const;

    // ---- line types ----
    const std::vector<LineType>& LineTypes() const { return lineTypes_; }
    const LineType* FindLineType(int number) const;
    void SetLineType(LineType lineType); // adds or redefines by number, kept in number order

    // ---- styles, hatch patterns, image definitions ----
    NamedTable<TextStyle>& TextStyles() { return textStyles_; }
    const NamedTable<TextStyle>& TextStyles() const { return textStyles_; }
    bool DeleteTextStyle(std::string_view name); // never the first
    NamedTable<DimensionStyle>& DimensionStyles() { return dimensionStyles_; }
    const NamedTable<DimensionStyle>& DimensionStyles() const { return dimensionStyles_; }
    NamedTable<HatchPattern>& HatchPatterns() { return hatchPatterns_; }
    const NamedTable<HatchPattern>& HatchPatterns() const { return hatchPatterns_; }
    NamedTable<ImageDefinition>& ImageDefinitions() { return imageDefinitions_; }
    const NamedTable<ImageDefinition>& ImageDefinitions() const { return imageDefinitions_; }
    bool ImageDefinitionInUse(std::string_view name) const;

    // ---- blocks ----
    NamedTable<Block>& Blocks() { return blocks_; }
    const NamedTable<Block>& Blocks() const { return blocks_; }
    Block* FindBlock(std::string_view name) { return blocks_.Find(name); }
    const Block* FindBlock(std::string_view name) const { return blocks_.Find(name); }
    Block& AddBlock(std::string_view name, Point3 basePoint); // an existing block is returned as is
    bool RenameBlock(std::string_view oldName, std::string_view newName); // inserts follow
    bool BlockInUse(std::string_view name) const;

    // Calls visit on every entity list: the layouts' in order, then the blocks'.
    template <class Visit> void ForEachList(Visit&& visit) const {
        for (const auto& layout : layouts_) visit(layout->entities);
        for (const auto& block : blocks_) visit(block->entities);
    }

private:
    // Whether test holds for some entity of some list.
    template <class Test> bool AnyEntity(Test&& test) const {
        bool found = false;
        ForEachList([&](const EntityList& list) {
            for (const auto& e : list) found = found || test(*e);
        });
        return found;
    }

    NamedTable<Layout> layouts_;
    Layout* model_ = nullptr;
    Layout* activeLayout_ = nullptr;
    NamedTable<Layer> layers_;
    std::vector<LineType> lineTypes_;
    NamedTable<TextStyle> textStyles_;
    NamedTable<DimensionStyle> dimensionStyles_;
    NamedTable<HatchPattern> hatchPatterns_;
    NamedTable<ImageDefinition> imageDefinitions_;
    NamedTable<Block> blocks_;
};

} // namespace cadengine
