#pragma once
// Where the survey data model shows files to the user: a report opened with the
// desktop's program for it, a text file in the text viewer. The default opens
// them for real; tests install a recorder so that no viewer starts.
#include <string>

class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // Opens a document with the program associated with it.
    virtual void OpenDocument(const std::string& path) = 0;
    // Shows a text file in the text viewer.
    virtual void ShowTextFile(const std::string& path) = 0;
};

// The viewer that starts the desktop's programs.
DocumentViewer& SystemDocumentViewer();
