#pragma once

namespace engine {

// The layout interfaces, implemented by components. A layout pass over a tree runs, in order:
// CalculateLayoutInputHorizontal on every element (children before parents), SetLayoutHorizontal
// on every controller (parents before children, self-controllers before groups on one object),
// then the same two for the vertical axis.

// Something with a size the layout asks for: min, preferred and flexible per axis.
// A negative value means "no opinion" and leaves the value to other elements on the object.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Of several elements on one object, the highest priority with an opinion wins.
    virtual int layoutPriority() const = 0;
};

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
