#pragma once
// The window "Linked Files": the links table with its two check-box columns
// and the "&Add", "&Remove" and "&OK" buttons. frmLinkFiles holds what they do;
// this window only shows the table and hands the user's actions over.
#include <QWidget>

#include <functional>
#include <string>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class frmLinkFiles;

class frmLinkFilesView final : public QWidget {
public:
    // askFile chooses the file to link ("" when cancelled).
    frmLinkFilesView(frmLinkFiles& links, std::function<std::string()> askFile, QWidget* owner);

    // "links": Start, then the window shows the table.
    void ShowLinks();
    // The table shown again from the logic.
    void Reload();

    QTableWidget* Table() const { return table_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ItemChanged(QTableWidgetItem* item);
    void Run(const char* handler, const std::function<void()>& action);

    frmLinkFiles& links_;
    std::function<std::string()> askFile_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* ok_;
    bool filling_ = false;
};
