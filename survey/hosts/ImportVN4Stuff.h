#pragma once
// The import of previous versions' files, as the survey data model and the
// shell call it. The import subsystem implements this class (OldProjectImports).
#include <string>

class ImportVN4Stuff {
public:
    virtual ~ImportVN4Stuff() = default;
    // Reads a previous version's library text (".TXT", ".ASC") into the feature
    // library; with isNew it first replaces the table by a new default library.
    virtual void ImportOldLibrary(const std::string& file, bool isNew) = 0;
    // Opens a previous version's project (".GEO") into the new project: its
    // library on request, its raw observations, the features and the drawing.
    virtual void ImportVN4Project(const std::string& file) = 0;
};
