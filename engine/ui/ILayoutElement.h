#pragma once

namespace engine {

// Something with a size the layout (engine/layout, above the UI) asks for: min, preferred and
// flexible per axis; texts and images answer it. A negative value means "no opinion" and leaves
// the value to other elements on the object.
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

}  // namespace engine
