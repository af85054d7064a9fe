#pragma once

#include "engine/ui/ILayoutElement.h"

namespace engine {

// The layout interfaces, implemented by components. A layout pass over a tree runs, in order:
// CalculateLayoutInputHorizontal on every element (children before parents), SetLayoutHorizontal
// on every controller (parents before children, self-controllers before groups on one object),
// then the same two for the vertical axis.

// Something that sets rect sizes and positions during a layout pass.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that places its children (layout groups).
class ILayoutGroup : public ILayoutController {};

// A controller that sizes its own rect (size fitters); runs before the groups on its object.
class ILayoutSelfController : public ILayoutController {};

// An element that can ask its parent group to leave it alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
