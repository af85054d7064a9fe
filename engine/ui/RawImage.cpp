/*
 * Registers RawImage with the type registry during static initialisation, so content can set its
 * texture name and UV rect by property name.
 */
#include "engine/ui/RawImage.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

// uvRect in content: [x, y, width, height].
const bool registered = TypeRegistry::Register<RawImage>("RawImage")
                            .Base<Graphic>()
                            .Property<std::string>("texture", &RawImage::texture, &RawImage::SetTexture)
                            .Property<glm::vec4>(
                                "uvRect",
                                [](const RawImage& r) {
                                    const Rect uv = r.uvRect();
                                    // The setter below unpacks the same order, z as width and w as
                                    // height, so the two must change together. The default rect
                                    // gives (0, 0, 1, 1).
                                    return glm::vec4(uv.x, uv.y, uv.width, uv.height);
                                },
                                [](RawImage& r, const glm::vec4& v) { r.SetUvRect(Rect(v.x, v.y, v.z, v.w)); })
                            .Done();

}  // namespace

}  // namespace engine
