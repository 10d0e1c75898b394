#pragma once
// Entity by handle in O(1). Handles the document issues are dense (a counter),
// so they index a plain vector; a handle far beyond it (kept from a loaded file)
// goes to a hash map instead, so one odd handle cannot make the vector huge.
#include "Entity.h"

#include <unordered_map>
#include <vector>

namespace cadengine {

class HandleTable {
public:
    Entity* Find(Handle h) const {
        if (h < dense_.size()) return dense_[h];
        auto it = sparse_.find(h);
        return it == sparse_.end() ? nullptr : it->second;
    }
    void Set(Handle h, Entity* e) {
        if (h >= dense_.size() && h - dense_.size() < kMaxGap) dense_.resize(h + 1, nullptr);
        if (h < dense_.size())
            dense_[h] = e;
        else
            sparse_[h] = e;
    }
    void Erase(Handle h) {
        if (h < dense_.size())
            dense_[h] = nullptr;
        else
            sparse_.erase(h);
    }
    void Clear() {
        dense_.clear();
        sparse_.clear();
    }

private:
    static constexpr Handle kMaxGap = 1 << 16;
    std::vector<Entity*> dense_;
    std::unordered_map<Handle, Entity*> sparse_;
};

} // namespace cadengine
