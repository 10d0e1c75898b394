#pragma once
// The program's file dialog on screen: Qt's own (non-native) file dialog with
// the places bar in its side bar, the filter to start with, a proposed name,
// and for the four dialogs with extra controls their buttons and combo box
// below the file list. Headless, the path is the next --answers line (the
// question logged) and the filter index follows the chosen file's name.
#include "shell/FileDialogs.h"
#include "shell/MainWindowView.h"

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

class QWidget;

// "Script File *.scr|*.scr" (description and pattern pairs) as Qt's filter list.
QString QtFilter(const std::string& filter);

// The places bar as side-bar entries: folders as they are, the desktop's own
// places (documents, desktop, home, the computer) where they exist here.
QList<QUrl> PlacesUrls(const vn::shell::Places& places);

// The dialog, set up but not shown.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request,
                                            std::optional<vn::shell::ExtraDialog> extra = {},
                                            const vn::shell::ExtraDialogActions& actions = {});

// Shows the dialog (or takes the headless answer); "" when cancelled.
// Headless, a file chooser takes the next answer; with none left it chooses
// nothing and says so on standard error (the command then fails, not silently).
std::string HeadlessFileAnswer(const std::string& question);
std::string RunFileDialog(QWidget* parent, const FileDialogRequest& request, int& filterIndex,
                          std::optional<vn::shell::ExtraDialog> extra = {},
                          const vn::shell::ExtraDialogActions& actions = {});
