#include "LsqSections.h"

namespace Netadj {

bool SectionTracker::Update(RecordKind kind, const LsqDataFile& file) {
    const bool line = kind == RecordKind::Data || kind == RecordKind::Title;
    if (section_ == Section::Provisional && (kind != RecordKind::Data || file.Text().starts_with('M'))) {
        section_ = Section::BetweenLists;
    }
    if (!line) return false;
    if (section_ != Section::Measurement) {
        if (file.StartsWith("KENDT")) {
            section_ = Section::Known;
            return true;
        }
        if (file.StartsWith("FOREL")) {
            section_ = Section::Provisional;
            return true;
        }
        if (kind == RecordKind::Data && IsMeasurementTitle(file) && section_ != Section::Known) {
            section_ = Section::Measurement;
            return true;
        }
        return false;
    }
    if (kind != RecordKind::Data) return false;
    Block opened = file.StartsWith("NET")    ? Block::Net
                   : file.StartsWith("GEOM") ? Block::Geom
                   : file.StartsWith("BLOK") ? Block::Blok
                                             : Block::None;
    if (opened == Block::None) return false;
    block_ = opened;
    ++blockNumber_;
    return true;
}

} // namespace Netadj
