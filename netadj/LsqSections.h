// Where a record stands in the data file: titles, the known list, the provisional
// list, or the measurement section with its current block.
#pragma once

#include "LsqDataFile.h"

namespace Netadj {

enum class Section { Titles, Known, Provisional, BetweenLists, Measurement };
enum class Block { None, Net, Geom, Blok };

class SectionTracker {
public:
    // Feeds one record; true when the record is a section's own marker line
    // ("KENDT...", "FOREL...", the measurement title, a block opener).
    bool Update(RecordKind kind, const LsqDataFile& file);
    Section Current() const { return section_; }
    Block CurrentBlock() const { return block_; }
    int BlockNumber() const { return blockNumber_; }

private:
    Section section_ = Section::Titles;
    Block block_ = Block::None;
    int blockNumber_ = 0;
};

// The measurement section's title: a data line whose text from its third character
// begins "LEDATA".
inline bool IsMeasurementTitle(const LsqDataFile& file) {
    return file.Text().size() > 2 && file.Text().compare(2, 6, "LEDATA") == 0;
}

} // namespace Netadj
