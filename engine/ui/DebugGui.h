#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {

// The immediate-mode debug interface: once a frame, after late update, every registered pass of
// an active and enabled component runs and says what it shows (labels, buttons). Nothing is
// drawn; what the last frame's passes showed is kept for tests and tools. A button answers true
// in the pass after it was clicked (Click, by caption); a click no button took is dropped at the
// end of that frame.
class DebugGui : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Debug;

    struct Control {
        enum class Kind { Label, Button } kind = Kind::Label;
        std::string text;
    };

    static DebugGui* Instance();

    // Returns an id for RemovePass. The pass runs only while its owner is active and enabled.
    static int AddPass(Component* owner, std::function<void()> pass);
    static void RemovePass(int id);

    // Inside a pass.
    static void Label(std::string text);
    static bool Button(std::string text);

    // A person pressing the button with that caption.
    static void Click(std::string caption);

    // What the last frame's passes showed, in order.
    const std::vector<Control>& controls() const { return shown_; }
    bool Shows(const std::string& text) const;

    void OnAfterLateUpdate() override;

private:
    struct Pass {
        int id = 0;
        Handle<Component> owner;
        std::function<void()> run;
    };
    std::vector<Pass> passes_;
    std::vector<Control> showing_;
    std::vector<Control> shown_;
    std::vector<std::string> clicks_;
    int nextId_ = 0;
};

}  // namespace engine
