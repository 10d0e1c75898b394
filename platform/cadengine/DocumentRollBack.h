#pragma once
// A run that fails part-way taken back through the document's undo journal:
// a mark where the run starts, and every change recorded since it undone and
// forgotten (the journal as it was at the mark). For a run that changes a few
// entities of a large drawing, in place of a copy of the whole drawing.
#include "Document.h"

#include <cstddef>
#include <optional>

namespace cadengine {

class DocumentRollBack {
public:
    // Where the journal reaches now; none while changes go unrecorded.
    static std::optional<std::size_t> Mark(const Document& document);
    // False when the journal no longer reaches back to the mark (cleared, or
    // undone past it): nothing is taken back then.
    static bool To(Document& document, std::size_t mark);
};

} // namespace cadengine
