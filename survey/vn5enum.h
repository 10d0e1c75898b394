#pragma once
// Read-only accessors of the feature library table: single cells of a feature or
// field-code row, the library's global settings, whether a row is a global code
// or a string-type code, and the merge of a library entry into a
// FeatureDefinition. Each takes the table first and changes nothing in it.
//
// Rows: row 0 is "Global Settings" (level 1; its cells 2 to 10 are the global
// settings, its field codes the global codes); level-1 rows are features, level-2
// rows their field codes. Each accessor logs its name and raises its own number
// on failure (a row or column outside the table included).
#include <string>
#include <string_view>

#include "FeatureDefinition.h"
#include "LibraryTable.h"

namespace vn5enum {

// Library columns read here.
enum LibraryColumn : int {
    ColName = 0,
    ColDescription = 1,
    ColCurve = 2,     // feature: type
    ColStartEnd = 3,  // feature: DTM
    ColModelling = 4, // feature: breakline
    ColMethod = 5,    // feature: visualisation table
    ColDim1 = 6,
    ColDim2 = 7,
    ColDim3 = 8,
    ColNoText = 9,
    ColCalcLevel = 10,
    ColFeatureType = 2,
    ColFeatureDTM = 3,
    ColFeatureBRK = 4,
    ColVisualisation = 5,
};

std::string GetLibraryField(const LibraryTable& table, int row, int col);
std::string GetLibraryGlobal(const LibraryTable& table, int col);
// The cell of the row's feature: a level-1 row's own (empty for row 0), else its parent's.
std::string GetLibraryFeat(const LibraryTable& table, int row, int col);
// The first field code under the feature whose text equals the feature's exactly; -1 when none.
int FindFieldCodeNamedAsFeature(const LibraryTable& table, int featureRow);
// A level-2 (or deeper) row under row 0, or row 0 itself. A deeper row without a
// parent shows "<code> Parent Error" and answers false.
bool GetLibraryIsGlobal(const LibraryTable& table, int row);
// The row's curve or start/end cell is not empty.
bool GetLibraryFeatureIsStringType(const LibraryTable& table, int row);
// The look-up of the text finds a row below level 1 whose parent is row 0.
bool isJustGlobalCode(const LibraryTable& table, std::string_view text);
// Merges the row's entry into the record (nothing unless 0 < row < rows). A number
// cell that is not a number fails with 37, naming its row and column.
void GetLibraryFeatureDefinition(const LibraryTable& table, int row, FeatureDefinition& record);
// The first level-1 row from row 1 named exactly (case counts) like the feature,
// merged into the record; false when there is none.
bool GetLibraryFeatureDefinitionFromFeaturename(const std::string& featureName, const std::string& unused,
                                                const LibraryTable& table, FeatureDefinition& record);

} // namespace vn5enum
