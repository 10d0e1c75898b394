#include "FrgWriter.h"

#include "RoadTolerances.h"
#include "core/VbNumber.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vn::roads {

namespace {

using vn::grid::Grid;

std::string Digits(double value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*.0f", width, value);
    return text;
}

std::string TypeLetters(const Grid& grid, int row) {
    return vb::UCase(vb::Trim(grid.TextView(row, 1))).substr(0, 3);
}

bool IsEndRow(const Grid& grid, int row) {
    return TypeLetters(grid, row) == "END";
}

void Renumber(Grid& grid) {
    for (int row = 1; row < grid.Rows(); ++row) grid.SetTextMatrix(row, 0, std::to_string(row));
}

int LastDataRow(const Grid& grid) {
    for (int row = grid.Rows() - 1; row >= 1; --row)
        if (!IsBlankRow(grid, row)) return row;
    return 0;
}

// "n,END,<end chainage>,-1,-1,0": the end of the last row's element, a millimetre on.
std::string EndLine(const Grid& grid, int last, int chainCol, int lengthCol) {
    const double end = CellValue(grid, last, chainCol) + CellValue(grid, last, lengthCol) + kEndInset;
    return std::to_string(grid.Rows()) + ",END," + Fixed3(end) + ",-1,-1,0\r\n";
}

std::string HorizontalSection(const Grid& g) {
    std::string text = "[Horizontal]\r\n";
    for (int row = 1; row < g.Rows(); ++row) {
        if (IsBlankRow(g, row)) continue;
        auto cell = [&](int col) { return g.TextMatrix(row, col); };
        text += std::to_string(row) + "," + TypeLetters(g, row) + "," + cell(kHrzStartChain) + "," +
                cell(kHrzEasting) + "," + cell(kHrzNorthing) + "," +
                PackedBearing(g.TextView(row, kHrzStartBrg)).value_or("") + "," + cell(kHrzLength) + "," +
                cell(kHrzRadius) + "," + cell(kHrzOrigin) + "\r\n";
    }
    const int last = LastDataRow(g);
    if (last && !IsEndRow(g, last)) text += EndLine(g, last, kHrzStartChain, kHrzLength);
    return text;
}

// An arc's radius is negative on a crest: where the next row's gradient is lower.
std::string VerticalValue(const Grid& g, int row) {
    const std::string type = TypeLetters(g, row);
    if (type == "PAR") return g.TextMatrix(row, kVrtBValue);
    if (type != "ARC") return "";
    const bool crest =
        row + 1 < g.Rows() && CellValue(g, row + 1, kVrtGradient) < CellValue(g, row, kVrtGradient);
    return (crest ? "-" : "") + g.TextMatrix(row, kVrtRadius);
}

std::string VerticalSection(const Grid& g) {
    std::string text = "[Vertical Alignment]\r\n";
    for (int row = 1; row < g.Rows(); ++row) {
        if (IsBlankRow(g, row)) continue;
        text += std::to_string(row) + "," + TypeLetters(g, row) + "," + g.TextMatrix(row, kVrtStartChain) +
                "," + g.TextMatrix(row, kVrtLevel) + "," +
                vb::NumberText(CellValue(g, row, kVrtGradient) / 100.0) + ",99999,99," +
                VerticalValue(g, row) + "\r\n";
    }
    const int last = LastDataRow(g);
    if (last && !IsEndRow(g, last)) text += EndLine(g, last, kVrtStartChain, kVrtLength);
    return text;
}

} // namespace

std::optional<std::string> PackedBearing(std::string_view dmsText) {
    const std::string text = vb::Trim(dmsText);
    const size_t dot = text.find('.'), minuteMark = text.find('\''), secondMark = text.find('"');
    if (dot == std::string::npos || minuteMark == std::string::npos || secondMark == std::string::npos)
        return std::nullopt;
    const double degrees = vb::Val(std::string_view(text).substr(0, dot));
    const double minutes = vb::Val(std::string_view(text).substr(dot + 1, 2));
    const double seconds = vb::Val(std::string_view(text).substr(minuteMark + 1, 2));
    std::string packed = Digits(degrees, 3) + "." + Digits(minutes, 2) + Digits(seconds, 2);
    std::string decimals = text.substr(secondMark + 1);
    if (!decimals.empty()) {
        decimals.resize(4, '0');
        packed += Digits(vb::Val(decimals), 4);
    }
    return packed;
}

std::string FrgText(RoadGrids& grids) {
    Renumber(grids.gridHRZ);
    Renumber(grids.gridVRT);
    return HorizontalSection(grids.gridHRZ) + VerticalSection(grids.gridVRT);
}

FrgWriteResult WriteFrg(RoadGrids& grids, const std::string& path) {
    if (auto fault = CheckRoadGrids(grids)) return {FrgWriteStatus::Refused, fault->Message()};
    const std::string text = FrgText(grids);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
            return {FrgWriteStatus::CannotWrite, "Cannot write " + path};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return {FrgWriteStatus::CannotWrite, "Cannot write " + path + ": " + ec.message()};
    }
    return {};
}

} // namespace vn::roads
