#include "TrimLink.h"

namespace {

TrimLinkFactory& Factory() {
    static TrimLinkFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<TrimLink> CreateTrimLink() {
    return Factory() ? Factory()() : nullptr;
}

void SetTrimLinkFactory(TrimLinkFactory factory) {
    Factory() = std::move(factory);
}
