#pragma once
// Which files the work folder's undo keeps, and which of their changes are a
// change of the project. Kept: the files that belong to the project
// (core/ProjectFileNames.h, the archive's rule: the files of the work folder
// and every file below its ".$$$" folders, the road editor's "ROADS.$$$", no
// backups), and the files of the surface model in use when it lies outside the
// work folder; not the files a save writes from the grids and the drawing
// (their undo is the grids' and the drawing's), nor the import's own copies
// and grid file (only an import, which empties the undo list, writes them).
// A change of the project: a change of a surface model's files (not its
// report, which each query of the model writes afresh) or of a file in a
// ".$$$" folder; other files (reports, settings, listings) go back and forth
// with their group but make no undo entry of their own.
#include <string>
#include <vector>

class WorkFilePlaces {
public:
    // A file of the work folder, by its name relative to it, is kept.
    static bool Kept(const std::string& relative);
    // A surface model's report (".RPT").
    static bool IsReport(const std::string& path);

    // Another work folder ("" when none): the model is forgotten.
    void SetFolder(const std::string& folder);
    // The surface model in use ("" when none); true when it is another one
    // than before (its name or folder).
    bool FollowModel(const std::string& model);
    const std::string& Folder() const { return folder_; }
    // The model's folder when it lies outside the work folder, else "".
    const std::string& ModelFolder() const { return modelFolder_; }

    // A path (in the work folder or the model's folder) is kept.
    bool Tracked(const std::string& path) const;
    // A change of the path is a change of the project.
    bool Counts(const std::string& path) const;
    // Every kept file there is now, listed from the folders.
    std::vector<std::string> TrackedFiles() const;

private:
    std::string folder_;      // the work folder
    std::string modelFolder_; // the model's folder when outside the work folder ("" else)
    std::string modelStem_;   // the model's name without the extension, upper case
};
