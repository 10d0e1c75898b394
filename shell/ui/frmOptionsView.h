#pragma once
// The options window on screen over frmOptions: the page list on the left, the
// pages (one widget each, named after its frame) on the right, OK and Cancel.
// Every control carries its control name as its object name, so the binding
// is by name, as the logic's is. The layer tables' file buttons and menus work
// on the logic's ExportLayerTable objects.
#include <QDialog>

#include <map>

#include "shell/frmOptions.h"

class QListWidget;
class QTableWidget;
class QWidget;

class frmOptionsView : public QDialog {
public:
    frmOptionsView(frmOptions& logic, QWidget* parent = nullptr);

    // Widgets from the logic's values, and back.
    void FromLogic();
    void ToLogic();
    // The page list and the page the logic has open.
    void ShowPage();
    void ClickOK();
    QWidget* Page(const std::string& frame) const;

private:
    QWidget* MakePage(const vn::shell::OptionPage& page);
    QWidget* MakeControl(const vn::shell::OptionControl& control, QWidget* page);
    QWidget* MakeLayerTable(vn::shell::ExportLayerTable& table, const std::string& name, QWidget* page);
    void FillTable(QTableWidget& table, const std::vector<std::vector<std::string>>& rows);
    // A file-type table: its rows, the mode column as a drop-down of the modes.
    void FillFileTypes(const std::string& name);
    const std::vector<ModeEntry>& ModesOf(const std::string& name) const;
    void FillLayerTable(QTableWidget& table, const vn::shell::ExportLayerTable& layers);
    void FileTypeEdited(const std::string& name, int row, int column);
    void LayerEdited(vn::shell::ExportLayerTable& layers, QTableWidget& table, int row, int column);
    void ShowFormats();

    frmOptions& logic_;
    QListWidget* grdOptions_;
    std::map<std::string, QWidget*> pages_;
    std::map<std::string, QWidget*> controls_;
    bool filling_ = false;
};

// The engine's 256-colour palette as a dialog: the chosen index, 0 when cancelled.
int ChoosePaletteColour(QWidget* parent, int index, bool extraButtons);
