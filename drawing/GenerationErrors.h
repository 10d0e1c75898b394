#pragma once
// The error numbers the drawing generation raises (the error convention: a
// procedure logs its name and passes the failure on under its own number).
namespace drawing::errors {

enum : long {
    AddDepends = 5801,
    RemoveBlankDependsRows,
    RemoveAllDepentantCAD,
    RemoveSpecifiDependancies,
    AddNewLayerOfDependants,
    DependancyLineShuffle,
    LoadDependHelp,
    AddFeatureDepends,
    CreateDrawing,
    ProcessIndividualString,
    ProcessIndividualPoint,
    ProcessIndividualLine,
    AddPolyDepandancy,
    ColorPoints,
    ColorLines,
    ProcessIndividualSymbol,
    UpdateInsertionParameters,
    ProcessSizeFormula,
    CalcAppropiateBrg,
    ProcessIndividualPointText,
    ProcessTextFormula,
    ProcessTextFormulaByHandle,
    GetFeatureString,
    FurtherProcessLinearFeature,
    GenerateCircle,
    GenerateRectangle,
    SquareOffPoly,
    doCurveFeatureArray,
    doParallelFeatureArray,
    redoSymbolGenerationMethod,
    ReSpecifySize,
    Reprocess,
};

} // namespace drawing::errors
