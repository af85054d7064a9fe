#pragma once

#include "data/Port.h"

namespace test {

// The receiver a pinned fake stands over, looked up at each call: the real screen while it is
// bound, else the port's base. Fakes that record some calls pass the others on through it.
template <class P>
class PortRelay {
public:
    P& Next() const {
        if (void* r = CurrentPortTable().FindUnpinned(Port<P>::Index())) return *static_cast<P*>(r);
        return base_;
    }

private:
    mutable P base_;
};

}  // namespace test
