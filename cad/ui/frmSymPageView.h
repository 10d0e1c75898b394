#pragma once
// The symbol page ("Symbol Page"): a modal browser of symbol or line-style
// drawings by their pictures, one tab per folder and "All". A release of the
// mouse over the list or Enter accepts the selected item; the close box
// leaves the choice empty. Placement is kept in the settings section
// "frmSymPage". Its logic is frmSymPage.
#include "cad/SymbolPage.h"

#include <QDialog>
#include <QImage>
#include <map>

class QListWidget;
class QTabBar;

namespace cad {

class frmSymPageView final : public QDialog {
public:
    explicit frmSymPageView(QWidget* parent = nullptr);
    ~frmSymPageView() override;

    void LoadPreviews(const std::string& kind);
    void SetDefault(const std::string& name);
    frmSymPage& Logic() { return logic_; }
    QTabBar* TabStrip1() const { return tabs_; }
    QListWidget* listviewSyms() const { return list_; }
    const std::string& strSelect() const { return logic_.strSelect; }
    void AcceptSelected();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowList();
    void PlaceControls();
    frmSymPage logic_;
    std::map<std::string, QImage> images_; // by key
    QTabBar* tabs_;
    QListWidget* list_;
};

// The calling sequence of every caller: load, LoadPreviews(kind),
// SetDefault(current), show modally; the choice or "" (headless: the answer
// queue's line).
std::string ChooseFromSymbolPage(QWidget* parent, const std::string& kind, const std::string& current);

} // namespace cad
