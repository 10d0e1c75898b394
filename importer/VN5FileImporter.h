#pragma once
// The survey file importer control. It reads survey files by importer mode into
// the output raw grid (LoadFile) and writes export files from grid files
// (ConvertFile); its only visible part is the progress bar, which the host draws.
// ConvertFile reads its source into the input grid and builds its target apart
// from the output raw grid, so a LoadFile after it still appends to that grid.
//
// One instance keeps, between calls, the output grid file, the output raw grid
// with its current row, the warnings and the input grid of the last file read.
// Every public member runs with the importer's own log switched in and traps its
// failures: it logs them, shows the importer's error box and answers with its
// result. A failed load leaves the output raw grid and its file as they were.
#include <memory>

#include "DVN5FileImporter.h"
#include "ModeReaders.h"
#include "ProgressBar.h"
#include "RawGridWriter.h"
#include "core/ProgramLog.h"
#include "platform/grid/Grid.h"
#include "readers/Leica1200Folder.h"

class VN5FileImporter final : public DVN5FileImporter {
public:
    // The readers of the importer modes; tests hand in recording ones.
    explicit VN5FileImporter(std::unique_ptr<importer::ModeReaders> readers = nullptr);

    std::string Warnings() const override { return writer_.Warnings(); }
    float Max() const override { return bar_.Max(); }
    void SetMax(float value) override { bar_.SetMax(value); }
    float min() const override { return bar_.Min(); }
    void Setmin(float value) override { bar_.SetMin(value); }
    float Value() const override { return bar_.Value(); }
    void SetValue(float value) override { bar_.SetValue(value); }
    void SetProgressCallback(std::function<void(float)> callback) override;
    void SetGridOutFile(const std::string& path) override;
    std::string ImportTypes() const override;
    std::string ExportTypes() const override;
    bool LoadFile(std::string strSource, std::int32_t& iMode) override;
    std::string Refusal() const override { return refusal_; }
    bool TakeOutputGrid(vn::grid::Grid& grid) override;
    bool ConvertFile(std::string strSource, std::string& strNewFile, std::int32_t& iMode) override;
    std::int32_t vn4AddSTNentry(std::string& StnType, std::string& StnID, double& e, double& n, double& z,
                                std::string Desc) override;
    void ReadGIOfile(std::int16_t& h, std::int16_t& iFunc) override;
    void Read700file() override;
    void SetMessageRoutine(vn::MessageRoutine* routine) override;
    void SetClock(std::function<std::chrono::year_month_day()> today) override;
    void SetLeicaSurveyForm(LeicaSurveyForm form) override { leicaForm_ = std::move(form); }

    // The output raw grid and the input grid, for the host's tests and the readers.
    const importer::RawGridWriter& Output() const { return writer_; }
    const vn::grid::Grid& grdIN() const { return grdIN_; }

private:
    importer::ImportContext context(const std::string& source = {});
    // Mode 115: the survey form, and the outside converter's jobs each loaded by a
    // LoadFile of its own.
    importer::LeicaFormRoutine leicaFormRoutine();
    importer::LeicaJobLoader leicaJobLoader();

    std::unique_ptr<importer::ModeReaders> readers_;
    INIutils::ProgramLogFile log_;
    importer::ProgressBar bar_;
    vn::grid::Grid grdIN_;
    importer::RawGridWriter writer_;
    std::string outputGridFile_;
    bool outputMatchesFile_ = false; // the output raw grid is what its file holds
    std::string refusal_;            // the last LoadFile's refusal of its file
    std::function<std::chrono::year_month_day()> today_;
    LeicaSurveyForm leicaForm_;
};
