#pragma once
// Recording fake of the document viewer (survey/DocumentViewer.h).
#include <string>
#include <vector>

#include "survey/DocumentViewer.h"

namespace vn::test {

class RecordingDocumentViewer final : public DocumentViewer {
public:
    void OpenDocument(const std::string& path) override { opened.push_back(path); }
    void ShowTextFile(const std::string& path) override { shownText.push_back(path); }
    std::vector<std::string> opened;
    std::vector<std::string> shownText;
};

} // namespace vn::test
