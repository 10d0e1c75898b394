/*
 * Shows the drawings of a folder and its sub-folders as tabs of items over one shared image list.
 * LoadPreviews must come first: it sets the path, builds the tabs and loads the folder's own
 * drawings. FillList then loads what the chosen tab still lacks and rebuilds the items from the
 * image list, and AcceptSelected turns an item's tag into the chosen name.
 */
#include "SymbolPage.h"

#include "core/FolderListing.h"
#include "core/VnError.h"

#include <cctype>

namespace cad {

namespace {

bool EndsWithVdf(const std::string& name) {
    if (name.size() < 3) return false;
    std::string end = name.substr(name.size() - 3);
    for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return end == "VDF";
}

std::string FileTitle(const std::string& key) {
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? key : key.substr(0, dot);
}

} // namespace

bool frmSymPage::isPreviewLoaded(const std::string& key) const {
    return vn::Guarded("isPreviewLoaded", 383, [&] {
        for (const SymbolImage& image : images_)
            if (image.key == key) return true;
        return false;
    });
}

void frmSymPage::AddTabs() {
    vn::Guarded("AddTabs", 387, [&] {
        if (path_.empty()) return;
        for (const vn::FolderEntry& entry : vn::ListFolder(path_))
            if (entry.isFolder && entry.name != "3D") tabs_.push_back(entry.name);
    });
}

void frmSymPage::AddSymbols(const std::string& sub) {
    vn::Guarded("AddSymbols", 385, [&] {
        if (path_.empty()) return;
        for (const vn::FolderEntry& entry : vn::ListFolder(vn::WithSlashes(path_ + sub))) {
            if (entry.isFolder || entry.name == "3D" || !EndsWithVdf(entry.name)) continue;
            // The check is by file name alone, so a drawing keeps the tag of the folder it was
            // first loaded from.
            if (isPreviewLoaded(entry.name)) continue;
            if (loadPicture) loadPicture(vn::WithSlashes(path_ + sub + entry.name), entry.name);
            // The leading backslash of sub is dropped: "\Trees\" gives the tag "Trees\OAK.VDF",
            // and "\" gives plain "OAK.VDF".
            images_.push_back({entry.name, sub.substr(1) + entry.name});
        }
    });
}

void frmSymPage::AddALLSymbols() {
    vn::Guarded("AddALLSymbols", 386, [&] {
        // Tab 0 is loaded by LoadPreviews and the last tab is "All", so just the sub-folder tabs
        // between them are read.
        for (size_t t = 1; t + 1 < tabs_.size(); ++t) AddSymbols("\\" + tabs_[t] + "\\");
    });
}

void frmSymPage::LoadPreviews(const std::string& kind, const std::string& symbolsFolder,
                              const std::string& lineStylesFolder) {
    vn::Guarded("LoadPreviews", 389, [&] {
        const bool symbols = kind == "+";
        path_ = symbols ? symbolsFolder : lineStylesFolder;
        caption_ = symbols ? "Varnel Symbols" : "Varnel Line Styles";
        tabs_ = {symbols ? "Symbols" : "LineStyles"};
        images_.clear();
        AddTabs();
        AddSymbols("\\");
        strSelect.clear();
        // "All" must be in place before FillList, which takes the last tab for it; with no
        // sub-folders, tab 0 would otherwise count as "All".
        tabs_.push_back("All");
        FillList(0);
    });
}

void frmSymPage::FillList(size_t tab) {
    if (tab >= tabs_.size()) return;
    currentTab_ = tab;
    items_.clear();
    const bool all = tab + 1 == tabs_.size();
    std::string prefix;
    if (all)
        AddALLSymbols();
    else if (tab > 0) {
        AddSymbols("\\" + tabs_[tab] + "\\");
        prefix = tabs_[tab] + "\\";
    }
    for (size_t i = 0; i < images_.size(); ++i) {
        const SymbolImage& image = images_[i];
        const bool listed = all        ? true
                            : tab == 0 ? image.tag.find('\\') == std::string::npos
                                       : image.tag.rfind(prefix, 0) == 0;
        // The index i stays valid because images are only appended until LoadPreviews clears them
        // and refills the list.
        if (listed) items_.push_back({FileTitle(image.key), image.tag, i, false});
    }
}

void frmSymPage::SetDefault(const std::string& name) {
    vn::Guarded("SetDefault", 382, [&] {
        for (SymbolItem& item : items_) item.selected = item.text == name;
    });
}

void frmSymPage::AcceptSelected(int item) {
    vn::Guarded("AcceptSelected", 393, [&] {
        if (item < 0 || item >= static_cast<int>(items_.size())) return;
        const std::string& tag = items_[item].tag;
        // Cuts the four characters of ".VDF", so "Trees\OAK.VDF" gives "Trees\OAK"; an index out
        // of range leaves the earlier choice as it was.
        strSelect = tag.size() >= 4 ? tag.substr(0, tag.size() - 4) : std::string();
    });
}

} // namespace cad
