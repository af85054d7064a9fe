#pragma once

#include <deque>

#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// One pool of CEffectPools: the inactive objects made from one template, oldest first.
class CObjectPool {
public:
    explicit CObjectPool(int gid) : GID(gid) {}

    // Removes and returns the oldest object; null when the pool is empty or that object was
    // destroyed meanwhile (it is dropped either way).
    engine::Transform* getOne();
    void PutOne(engine::Transform* tf);
    int size() const { return static_cast<int>(transFormFree.size()); }

    // The template's run-time instance id.
    int GID = 0;
    std::deque<engine::Handle<engine::Transform>> transFormFree;
};
