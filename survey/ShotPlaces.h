#pragma once
// The shots' places (the raw grid's coordinate texts) kept before a step that
// may move many shots at once (a re-coordination, a reprocess, a transform),
// so that afterwards the surface model is given the places that changed,
// whatever moved them.
#include <string>
#include <vector>

#include "OrlithGrid.h"

class ShotPlaces {
public:
    // Nothing is kept unless `keep` (a project without a surface model has
    // nothing to follow the shots).
    ShotPlaces(const OrlithGrid& raw, bool keep);
    // The raw rows whose place differs from the one kept (a row added since
    // counts as changed); none when nothing was kept.
    std::vector<int> Changed(const OrlithGrid& raw) const;

private:
    bool kept_;
    std::vector<std::string> places_;
};
