#include "DocumentViewer.h"

#include "core/QivFiles.h"
#include "core/SharedUtils.h"

namespace {

class DesktopViewer final : public DocumentViewer {
public:
    void OpenDocument(const std::string& path) override { Qivutils::ShellOpen(path); }
    void ShowTextFile(const std::string& path) override { VN5::myNotepad(path); }
};

} // namespace

DocumentViewer& SystemDocumentViewer() {
    static DesktopViewer viewer;
    return viewer;
}
