#pragma once
// Entity by handle in O(1). Handles the document issues are dense (a counter),
// so they index a plain vector from the first handle set (a drawing whose
// handles start high, one read after many edits, stays dense); a handle far
// from that range (kept from a loaded file) goes to a hash map instead, so one
// odd handle cannot make the vector huge.
#include "Entity.h"
#include "LargeBuffers.h"

#include <unordered_map>
#include <vector>

namespace cadengine {

class HandleTable {
public:
    // A handle filed in the hash map stays there when the vector later grows
    // over it, so an empty vector slot still looks in the map.
    Entity* Find(Handle h) const {
        if (InDense(h) && dense_[h - base_]) return dense_[h - base_];
        if (sparse_.empty()) return nullptr;
        auto it = sparse_.find(h);
        return it == sparse_.end() ? nullptr : it->second;
    }
    void Set(Handle h, Entity* e) {
        if (dense_.empty()) base_ = h;
        if (h >= base_ && h - base_ >= dense_.size() && h - base_ - dense_.size() < kMaxGap)
            dense_.resize(h - base_ + 1, nullptr);
        if (InDense(h)) {
            dense_[h - base_] = e;
            if (!sparse_.empty()) sparse_.erase(h);
        } else {
            sparse_[h] = e;
        }
    }
    void Erase(Handle h) {
        if (InDense(h)) dense_[h - base_] = nullptr;
        if (!sparse_.empty()) sparse_.erase(h);
    }
    void Clear() {
        dense_.clear();
        sparse_.clear();
        base_ = 0;
    }

private:
    static constexpr Handle kMaxGap = 1 << 16;
    bool InDense(Handle h) const { return h >= base_ && h - base_ < dense_.size(); }
    Handle base_ = 0; // handle of dense_[0]
    std::vector<Entity*, LargeAllocator<Entity*>> dense_;
    std::unordered_map<Handle, Entity*> sparse_;
};

} // namespace cadengine
