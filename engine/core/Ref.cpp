#include "core/Ref.h"
#include <algorithm>
#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // Take the batch out first: releasing may autorelease or drain again, and those land in a
    // fresh pending list that this loop picks up in its next round.
    while (!pending_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(pending_);
        for (Ref* r : batch)
            r->release();
    }
}

bool ReleasePool::contains(const Ref* r) const {
    return std::find(pending_.begin(), pending_.end(), r) != pending_.end();
}

} // namespace eng
