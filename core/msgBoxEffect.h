#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A message box that rises towards `to` and fades, faster the longer it runs, then goes back to
// the effect pools. The blend factors grow with the elapsed time and apply to the moving value
// each frame; with the usual gravity the position factor reaches 1 after about 10.2 s.
class msgBoxEffect : public engine::Component {
public:
    engine::Handle<engine::Text> desc;
    engine::Handle<engine::Image> img;
    // The pool key: the instance id of the template this box was made from.
    int ResGID = 0;
    glm::vec4 nowTextColor{1.0f};
    glm::vec4 nowImgColor{1.0f};
    float alphanow = 1.0f;
    // 0 ready, 1 running, 2 finished (stays finished when reused unless msg is called).
    int stat = 0;
    // End of the initial pause.
    float waittime = 0.0f;
    glm::vec3 upPos{0.0f};
    float alphaspd = 0.003f;
    float movespd = 0.01f;
    // Initial pause in seconds.
    float stoptime = 0.0f;
    glm::vec3 to{0.0f, 600.0f, 0.0f};
    // Game time when it started.
    float gtime = 0.0f;

    // Shows the text and starts over from (0, 450, 0) at full opacity.
    void msg(const std::string& text);

    void Update() override;

private:
    void ApplyColors();
};
