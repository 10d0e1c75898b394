#pragma once
// The "Leica Import" form of the Leica 1200 folder import: one row a survey with
// an unticked check box and its survey, date, surveyor and note; "OK" at the
// bottom right. Closing it with the close box imports nothing.
//
// Headless, the next --answers line names the surveys to tick, separated by
// commas ("" ticks none); "CANCEL" stands for the close box.
#include <QDialog>

#include <optional>
#include <vector>

#include "importer/DVN5FileImporter.h"

class QPushButton;
class QTableWidget;

namespace vn::exchange {

class LeicaImportDialog final : public QDialog {
public:
    LeicaImportDialog(const std::vector<LeicaSurveyFields>& surveys, QWidget* parent = nullptr);

    QTableWidget* grdLeica() const { return grid_; }
    QPushButton* btnGo() const { return go_; }
    std::vector<bool> Ticks() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* grid_;
    QPushButton* go_;
};

// Asks which surveys to import: the ticks on OK, nothing for the close box.
std::optional<std::vector<bool>> AskLeicaSurveys(QWidget* parent,
                                                 const std::vector<LeicaSurveyFields>& surveys);

} // namespace vn::exchange
