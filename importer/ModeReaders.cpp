#include "ModeReaders.h"

#include "readers/CorvaneJobReader.h"
#include "readers/DCSecondParts.h"
#include "readers/GenioReader.h"
#include "readers/IdxSdrReaders.h"
#include "readers/LandScapeAscReader.h"
#include "readers/LeicaGsiReaders.h"
#include "readers/Nikon400Reader.h"
#include "readers/Nikon700Reader.h"
#include "readers/PreviousRawGridReader.h"
#include "readers/TC315Reader.h"
#include "readers/TrimbleDCReader.h"
#include "readers/XYZReaders.h"

namespace importer {

bool ModeReaders::isaCorvanejob(const std::string& source) {
    return importer::isaCorvanejob(source);
}
void ModeReaders::ReadVarnelCEJobFile(ImportContext& ctx, int fileNumber) {
    importer::ReadVarnelCEJobFile(ctx, fileNumber);
}
void ModeReaders::XYZ2VN5(ImportContext& ctx, int startRow, bool flag) {
    importer::XYZ2VN5(ctx, startRow, flag);
}
void ModeReaders::FM7002VN5(ImportContext& ctx) {
    importer::FM7002VN5(ctx);
}
void ModeReaders::GPS2Dwy(ImportContext& ctx, const std::string& source) {
    importer::GPS2Dwy(ctx, source, dwyState_);
}
void ModeReaders::VN42VN5(ImportContext& ctx) {
    importer::VN42VN5(ctx);
}
void ModeReaders::Nik4002VN5(ImportContext& ctx) {
    importer::Nik4002VN5(ctx);
}
void ModeReaders::ReadGIOfile(ImportContext& ctx, int fileNumber, int function) {
    importer::ReadGIOfile(ctx, fileNumber, function);
}
bool ModeReaders::LS2VN5(ImportContext& ctx, const std::string& source) {
    return importer::LS2VN5(ctx, source);
}
void ModeReaders::OldTrimbleDC2VN5(ImportContext& ctx) {
    importer::OldTrimbleDC2VN5(ctx);
}
void ModeReaders::PTXYZFDD2VN5(ImportContext& ctx) {
    importer::PTXYZFDD2VN5(ctx);
}
void ModeReaders::TrimbleDC2VN5(ImportContext& ctx) {
    importer::TrimbleDC2VN5(ctx);
}
void ModeReaders::dcjobfile(ImportContext& ctx, int& first, int& last) {
    importer::dcjobfile(ctx, first, last);
}
void ModeReaders::dcCSVfile(ImportContext& ctx, int first, int last) {
    importer::dcCSVfile(ctx, first, last);
}
void ModeReaders::LeicaIDXtoVN5(ImportContext& ctx) {
    importer::LeicaIDXtoVN5(ctx);
}
void ModeReaders::LeicaQuenbytoVN5(ImportContext& ctx) {
    importer::LeicaQuenbytoVN5(ctx);
}
void ModeReaders::LeicaVastreltoVN5(ImportContext& ctx) {
    importer::LeicaVastreltoVN5(ctx);
}
void ModeReaders::SDRCoordinatesToVN5(ImportContext& ctx) {
    importer::SDRCoordinatesToVN5(ctx);
}
void ModeReaders::TrimbleTC315toVN5(ImportContext& ctx) {
    importer::TrimbleTC315toVN5(ctx);
}
void ModeReaders::Read700file(ImportContext& ctx) {
    importer::Read700file(ctx);
}

} // namespace importer
