#pragma once
// The reader calls that the mode steps make (each reader file registers its
// modes' steps, ModeRegistry.h), one member per reader, so that tests can stand in
// for a reader and see what its step handed it. The Geodimeter job reader
// (readers/JobReader.h) is called directly; each other member calls the free
// function of the same name in its own file under readers/.
#include <string>

#include "ImportContext.h"
#include "readers/DwyLines.h"

namespace importer {

class ModeReaders {
public:
    virtual ~ModeReaders() = default;

    // Whether a job file is the field software's own (read by ReadVarnelCEJobFile).
    virtual bool isaCorvanejob(const std::string& source);
    // Field-software job, from an open file (Qivutils file handle).
    virtual void ReadVarnelCEJobFile(ImportContext& ctx, int fileNumber);
    // XYZ text: rows from startRow on; flag as the XYZ header rule sets it.
    virtual void XYZ2VN5(ImportContext& ctx, int startRow, bool flag);
    virtual void FM7002VN5(ImportContext& ctx);
    virtual void GPS2Dwy(ImportContext& ctx, const std::string& source);
    virtual void VN42VN5(ImportContext& ctx);
    virtual void Nik4002VN5(ImportContext& ctx);
    // GENIO, from an open file (Qivutils file handle).
    virtual void ReadGIOfile(ImportContext& ctx, int fileNumber, int function);
    virtual bool LS2VN5(ImportContext& ctx, const std::string& source);
    virtual void OldTrimbleDC2VN5(ImportContext& ctx);
    virtual void PTXYZFDD2VN5(ImportContext& ctx);
    virtual void TrimbleDC2VN5(ImportContext& ctx);
    // Second parts of a DC file, for the output rows first to last that the DC reader added.
    virtual void dcjobfile(ImportContext& ctx, int& first, int& last);
    virtual void dcCSVfile(ImportContext& ctx, int first, int last);
    virtual void LeicaIDXtoVN5(ImportContext& ctx);
    virtual void LeicaQuenbytoVN5(ImportContext& ctx);
    virtual void LeicaVastreltoVN5(ImportContext& ctx);
    virtual void SDRCoordinatesToVN5(ImportContext& ctx);
    virtual void TrimbleTC315toVN5(ImportContext& ctx);
    // Nikon 700 lines already in the input grid (the public Read700file).
    virtual void Read700file(ImportContext& ctx);

private:
    DwyState dwyState_; // carried from one Dwy conversion to the next
};

} // namespace importer
