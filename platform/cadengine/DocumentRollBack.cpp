/*
 * Takes back a run's changes by cutting the journal at an earlier mark and reverting the records
 * removed from it.
 */
#include "DocumentRollBack.h"

namespace cadengine {

std::optional<std::size_t> DocumentRollBack::Mark(const Document& document) {
    if (!document.journal_.Recording()) return std::nullopt;
    return document.journal_.Mark();
}

bool DocumentRollBack::To(Document& document, std::size_t mark) {
    // An equal mark passes, so a run that recorded nothing still reports true.
    if (document.journal_.Mark() < mark) return false;
    JournalStep step = document.journal_.TakeSince(mark);
    document.RevertBackwards(step);
    return true;
}

} // namespace cadengine
