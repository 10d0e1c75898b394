#pragma once
// The symbol page's logic (frmSymPage): a browser of the drawings (".VDF")
// in the symbol folder or the line-style folder by their pictures. Tab 1 is
// the folder itself ("Symbols" or "LineStyles"), then one tab per sub-folder
// in the folder listing's order ("3D" never), then "All". Pictures are loaded
// as tabs are opened, once per file name: a drawing whose name was already
// loaded from another folder is not loaded again. The chosen name is relative
// to the folder, with a backslash before a sub-folder's drawing ("Trees\OAK").
#include <functional>
#include <string>
#include <vector>

namespace cad {

struct SymbolImage {
    std::string key; // the file name ("OAK.VDF")
    std::string tag; // relative to the folder ("OAK.VDF", "Trees\OAK.VDF")
};

struct SymbolItem {
    std::string text; // the file title ("OAK")
    std::string tag;
    size_t image = 0; // index into Images()
    bool selected = false;
};

class frmSymPage {
public:
    // Loads a drawing's picture for the image list under its key (the view
    // renders and caches it); the logic only keeps the key and the tag.
    std::function<void(const std::string& path, const std::string& key)> loadPicture;

    // Kind "+": symbols; anything else: line styles.
    void LoadPreviews(const std::string& kind, const std::string& symbolsFolder,
                      const std::string& lineStylesFolder);
    void SetDefault(const std::string& name);
    // Fills the list for a tab (0-based: 0 the folder, last "All").
    void FillList(size_t tab);
    // Accepts the selected item (index into Items(), -1 for none).
    void AcceptSelected(int item);

    const std::string& Caption() const { return caption_; }
    const std::string& Path() const { return path_; }
    const std::vector<std::string>& Tabs() const { return tabs_; }
    const std::vector<SymbolImage>& Images() const { return images_; }
    const std::vector<SymbolItem>& Items() const { return items_; }
    size_t CurrentTab() const { return currentTab_; }
    std::string strSelect;

    void AddSymbols(const std::string& sub); // "\" or "\Trees\"
    bool isPreviewLoaded(const std::string& key) const;

private:
    void AddTabs();
    void AddALLSymbols();
    std::string path_, caption_;
    std::vector<std::string> tabs_;
    std::vector<SymbolImage> images_;
    std::vector<SymbolItem> items_;
    size_t currentTab_ = 0;
};

} // namespace cad
