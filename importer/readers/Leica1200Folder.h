#pragma once
// The Leica 1200 project folder import (importer mode 115). The surveys of the
// folder are listed and converted by the outside Leica 1200 converter
// ("Leica1200/printfpc.exe" with its format file "Leica1200/geodimeter.frt"),
// looked for in the per-user application folder, then beside the program, and
// started with an argument list, never through a shell. The user ticks surveys in
// the "Leica Import" form; each ticked survey is converted to "<survey>.job" in
// the application folder (separators in a survey name become "_", so a name
// never leads outside that folder) and loaded as a Geodimeter job (mode 100), whose own load
// appends its rows and saves the output grid. The survey list and the selection
// ("leicalog.txt") and the converter's output ("leicajob.job") are kept in the
// application folder too (the program folder is not writable here).
//
// The converter reads the instrument's project files, whose format is not
// published; without it the import says so and reads nothing.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "importer/DVN5FileImporter.h"
#include "importer/ImportContext.h"

namespace importer {

// The "Leica Import" form's logic: the surveys, each with a tick (none at first).
class frmLeica {
public:
    static constexpr const char* kCaption = "Leica Import";
    static constexpr std::array<const char*, 5> kHeaders = {"", "Survey", "Date", "Surveyor", "Note"};

    explicit frmLeica(std::vector<LeicaSurveyFields> surveys);
    const std::vector<LeicaSurveyFields>& Surveys() const { return surveys_; }
    bool Ticked(std::size_t row) const { return ticked_.at(row); }
    void SetTicked(std::size_t row, bool ticked) { ticked_.at(row) = ticked; }
    // OK: the ticked survey names into the selection file, one a line, in list
    // order; false when the file cannot be written (the open error is shown).
    bool btnGo_Click(const std::string& selectionFile) const;

private:
    std::vector<LeicaSurveyFields> surveys_;
    std::vector<bool> ticked_;
};

// Shows the form modally and runs btnGo_Click when the user presses OK; the close
// box writes nothing.
using LeicaFormRoutine = std::function<void(frmLeica& form, const std::string& selectionFile)>;
// Loads a job file with mode 100 into the same output grid; true when it was read.
using LeicaJobLoader = std::function<bool(const std::string& jobPath)>;

// Thrown when a converter failure ends the load without its final save (its
// message has been shown). jobsLoaded counts the jobs already loaded and saved.
struct LeicaImportStopped {
    int jobsLoaded = 0;
};

// The folder holding "Leica1200/printfpc.exe": the application folder's, else the
// program's; empty when neither has a converter of more than 0 bytes.
std::string Leica1200ConverterHome();

// The whole sequence for a file of the project folder (its folder is imported).
void Leica1200Folder(ImportContext& ctx, const std::string& source, const LeicaFormRoutine& showForm,
                     const LeicaJobLoader& loadJob);

} // namespace importer
