#pragma once
// The importer's own error numbers, one per procedure that traps its errors.
// A trapped failure is logged under the procedure's name and raised on with the
// procedure's number (vn::Guarded). The numbers are the ones earlier versions of
// the importer wrote to their log, so they repeat across procedures.
namespace importer {

enum ImporterError : long {
    ErrConvertFile = 2,
    ErrGetCheckSum = 4,
    ErrGetRowinfo = 5,
    ErrConvertFile400 = 6,
    ErrVn4AddXYZentry = 7,
    ErrVn4AddRAWSETUPentry = 8,
    ErrVn4AddRAWSTNSHOTentry = 9,
    ErrVn4AddSTNentry = 10,
    ErrVn4AddRAWentry = 11,
    ErrInsertComma = 12,
    ErrAddGIOCommas = 13,
    ErrReadGIOfile = 14,
    ErrConvertFileXYZ = 15,
    ErrConvertFileSRT = 15,
    ErrIsaCorvanejob = 16,
    ErrIdxSdrReader = 17,
    ErrGetIDXDB = 18,
    ErrXYZ2Are = 21,
    ErrJob2VN5 = 22,
    ErrAddTextLine = 23,
    ErrAddDataItem = 24,
    ErrVN42VN5 = 28,
    ErrXYZ2VN5 = 29,
    ErrPTXYZFDD2VN5 = 30,
    ErrAddRawData = 31,
    ErrAddDims = 32,
    ErrAddCoords = 33,
    ErrAddPoint = 34,
    ErrAddRO = 35,
    ErrAddSetup = 36,
    ErrAddStnInfo = 37,
    ErrAddRemark = 38,
    ErrFM7002VN5 = 39,
    ErrAddControlShotFromComment = 40,
    ErrRead700file = 41,
    ErrGONSasRads = 42,
    ErrFindAndAddNextSetupInfo = 43,
    ErrDConvertToRads = 48,
    ErrSDisplayAngle = 49,
    ErrNik4002VN5 = 50,
    ErrTrimbleTC315toVN5 = 50,
    ErrReadVarnelCEJobFile = 51,
    ErrLS2VN5 = 52,
    ErrLSUpdateSetupHA = 53,
    ErrDoStrings = 54,
    ErrExtractNumbers = 55,
    ErrDoStations = 56,
    ErrExtractData = 57,
    ErrLSAddControl = 58,
    ErrLSAddPoint = 59,
    ErrLSGetRawData = 60,
    ErrLSGetCoords = 61,
    ErrLeicaGsiReader = 161,
};

// Failures of the importer's own checks (no procedure number of their own).
enum ImporterFault : long {
    FaultFileNotFound = 53, // a source that cannot be opened or is empty
    FaultNoOutputGrid = 91, // LoadFile before a usable GridOutFile
    FaultNoLabel = 5,       // a value without a label
};

} // namespace importer
