/*
 * Appends handles at the back and takes one from the front per call, so the longest waiting object
 * goes out first.
 */
#include "core/CObjectPool.h"

engine::Transform* CObjectPool::getOne() {
    if (transFormFree.empty()) return nullptr;
    engine::Transform* oldest = transFormFree.front().Get();
    transFormFree.pop_front();
    return oldest;
}

void CObjectPool::PutOne(engine::Transform* tf) { transFormFree.emplace_back(tf); }
