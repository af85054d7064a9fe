#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/TemplateLibrary.h"
#include "engine/frame/EngineSystem.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;

// Reads content files, scenes ({"objects": [...]}) and object templates ({"root": {...}}), from
// the content root folder or from text in memory, and builds them. A load is all or nothing: a
// bad file fails with an error naming the file and the member ("scenes/s.json:
// objects[2].components[0].fields.speed: expected a number") and leaves nothing behind, not
// even templates it read on the way. Every object of a file exists and has its fields set
// before any component of it hears OnAfterLoad, and OnAfterLoad comes before Awake.
// Unknown fields and members only warn (content may be newer than the code).
// A UI object states its rect as a component entry, {"type": "RectTransform", "fields":
// {"anchorMin": [0, 1], "anchoredPosition": [40, -100], ...}}: it takes the place of the plain
// transform (keeping the "transform" member's pose) and an object takes one such entry.
// One per engine: ContentLoader::Of(engine).
class ContentLoader : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Content;
    // A content file read from the content root larger than this is refused by its size.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{8} << 20;
    // What one file may build, copies of the templates it instances included: components, each
    // object counting its transform (the bundled restaurant builds about 600). Beyond, the file
    // is refused before more is built, so a small file can't make millions of objects.
    static constexpr std::size_t kMaxComponentsPerFile = 20'000;
    // JSON values in one content file or bundle (the largest bundled one holds about 6,000), so
    // that a file within the size limit cannot take tens of megabytes as a tree.
    static constexpr std::size_t kMaxValuesPerFile = 65'536;
    // Templates instanced inside each other (the bundled content nests two or three).
    static constexpr std::size_t kMaxInstanceDepth = 16;
    // Reads the text of a content path; false with a reason.
    using FileReader = std::function<bool(const std::string& path, std::string& text, std::string& error)>;

    ContentLoader();
    ~ContentLoader() override;

    // The engine's loader, added on first use.
    static ContentLoader& Of(Engine& engine);
    // Lets SceneManager::LoadScene("Restaurant1") read "scenes/Restaurant1.json".
    static void InstallSceneSource(Engine& engine);

    // Where content paths are read from (the packaged files); "" is the working folder.
    void SetContentRoot(std::string folder) { contentRoot_ = std::move(folder); }
    const std::string& contentRoot() const { return contentRoot_; }
    // Reads content paths from elsewhere (tests, downloaded bundles); an empty reader goes back
    // to the folder.
    void SetFileReader(FileReader reader) { reader_ = std::move(reader); }
    const FileReader& fileReader() const { return reader_; }
    bool ReadContent(const std::string& path, std::string& text, std::string& error) const;
    // Always from the content root folder, whatever reader is set.
    bool ReadFromContentRoot(const std::string& path, std::string& text, std::string& error) const;

    // A scene file's roots into `scene`, woken. False (error logged, and copied to *error) on failure.
    bool LoadScene(std::string_view path, Scene& scene, std::string* error = nullptr);
    // The same from text in memory; `sourceName` names it in errors.
    bool LoadSceneFromText(std::string_view text, std::string_view sourceName, Scene& scene,
                           std::string* error = nullptr);
    // A scene without waking it or logging: the scene manager's source, which does both itself.
    // `text` null reads the path.
    bool BuildScene(const std::string& path, const std::string_view* text, Scene& scene, bool wake,
                    std::string& error);

    TemplateLibrary& templates() { return templates_; }

private:
    friend class TemplateLibrary;
    class Session;
    // A template by normalised content path, from the library or read now (inside a library load).
    // For an instance the template must be complete: a template that contains itself is an error.
    // A plain reference may name a template still being read (templates may refer to each other).
    SceneObject* AcquireTemplate(const std::string& path, bool forInstance, const std::string_view* text,
                                 std::string& error);

    std::string contentRoot_;
    FileReader reader_;
    TemplateLibrary templates_;
};

}  // namespace engine
