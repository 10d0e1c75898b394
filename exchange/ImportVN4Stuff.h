#pragma once
// The import of previous versions' files, as the survey data model calls it.
// The import subsystem implements this class.
#include <string>

class ImportVN4Stuff {
public:
    virtual ~ImportVN4Stuff() = default;
    // Reads a previous version's library text (".TXT", ".ASC") into the feature
    // library; with isNew it first replaces the table by a new default library.
    virtual void ImportOldLibrary(const std::string& file, bool isNew) = 0;
};
