/*
 * Finds survey file readers in a catalogue and weighs a file's first bytes against the reader
 * chosen for it. The bytes from FirstBytesOf go to ContradictedBy, which asks ReadersClaiming for
 * other candidates only when the chosen reader's rule rejects them; NamesOf turns such a list into
 * text. The pointers handed out refer to the caller's own list of kinds, so they hold only while
 * that list is unchanged.
 */
#include "ReaderKinds.h"

#include <algorithm>
#include <fstream>

namespace vn::exchange {

const FileKind* FindKind(std::span<const FileKind> kinds, int mode) {
    const auto it =
        std::find_if(kinds.begin(), kinds.end(), [&](const FileKind& k) { return k.mode == mode; });
    return it == kinds.end() ? nullptr : &*it;
}

std::vector<const FileKind*> ReadersClaiming(const ReaderCatalogue& readers, std::string_view head,
                                             int except) {
    std::vector<const FileKind*> claiming;
    for (const FileKind& kind : readers.Kinds())
        if (kind.mode != except && kind.sniffs && readers.LooksLike(kind.mode, head).value_or(false))
            claiming.push_back(&kind);
    // A reader the user can open by extension says more than a variant only a
    // row of the file types reaches.
    if (std::any_of(claiming.begin(), claiming.end(),
                    [](const FileKind* k) { return !k->extensions.empty(); }))
        std::erase_if(claiming, [](const FileKind* k) { return k->extensions.empty(); });
    return claiming;
}

std::string NamesOf(const std::vector<const FileKind*>& kinds) {
    std::string names;
    for (const FileKind* kind : kinds) {
        std::string extensions;
        for (const std::string& ext : kind->extensions)
            extensions += (extensions.empty() ? "." : ", .") + ext;
        names +=
            (names.empty() ? "" : " or ") + kind->name + (extensions.empty() ? "" : " (" + extensions + ")");
    }
    return names;
}

std::vector<const FileKind*> ContradictedBy(const ReaderCatalogue& readers, int mode, std::string_view head) {
    // A reader without a rule counts as agreeing here, but as not claiming in ReadersClaiming, so
    // a missing rule can neither raise a contradiction nor win one.
    if (readers.LooksLike(mode, head).value_or(true)) return {};
    return ReadersClaiming(readers, head, mode);
}

std::string FirstBytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(rawwords::kSniffBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer leaves the stream failed, so the length then comes from the
    // bytes really read.
    head.resize(in ? head.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

} // namespace vn::exchange
