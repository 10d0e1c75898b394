#pragma once
// The import window on screen: the running log of the files read and the
// importer's warnings above the importer's progress bar. It holds no logic:
// Attach hands frmImport the hooks that show and hide it, fill the log and move
// the bar. Not modal; owned by the main window and centred on it.
#include <QWidget>

#include "exchange/frmImport.h"

class QPlainTextEdit;
class QProgressBar;

namespace vn::exchange {

class frmImportView final : public QWidget {
public:
    explicit frmImportView(QWidget* owner = nullptr);

    // Fills the window's hooks of the host.
    void Attach(ImportWindowHost& host);

    QPlainTextEdit* txtMessages() const { return messages_; }
    QProgressBar* VN5FileImporter1() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(bool visible);
    void KeepAlive();

    QPlainTextEdit* messages_;
    QProgressBar* progress_;
};

} // namespace vn::exchange
