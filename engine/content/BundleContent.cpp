/*
 * Turns the JSON text of one bundle file into a checked BundleContent without adding anything to
 * the engine's libraries. Parse limits the number of values, builds the JSON document and passes
 * it to a Reader, which takes either the scenes or the asset members. Sprites are read before
 * atlases, because an atlas names sprites of the same file and sets its tag on them. Typed entries
 * go through the parsers registered with AssetRegistry, so a kind has to be registered before a
 * bundle using it is parsed. The first error ends the read, and the output is then reset to empty.
 */
#include "engine/content/BundleContent.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/content/ContentValues.h"
#include "engine/object/FieldTraits.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/Log.h"
#include "engine/system/LogText.h"
#include "engine/system/RepeatedWarnings.h"

namespace engine {

using nlohmann::json;

namespace {

// Serves both to spot unknown members and to keep assets out of scene bundles. A new member needs
// an entry here and a step in Read: with the entry alone it would be accepted without a warning
// and never read.
const char* const kAssetMembers[] = {"templates", "sprites", "atlases", "audioClips", "animatorControllers",
                                     "assets"};

// sprites[2].size; keys that would read oddly after a dot are quoted: templates["ui/a.json"].
std::string Member(const std::string& path, const std::string& key) {
    // An empty key is quoted too, so a scene without a name shows as scenes[""] and not as a path
    // ending in a dot.
    if (key.empty() || key.find_first_of("./[]\" ") != std::string::npos) return path + "[\"" + key + "\"]";
    return path.empty() ? key : path + "." + key;
}
std::string Item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A missing key, a value of another type and an empty string all give false, and `out` is then
// left untouched.
bool NonEmptyString(const json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return false;
    out = it->get<std::string>();
    return true;
}

// Reads one document into `out` and is used once. Each step returns false at the first problem
// with `error` set, possibly leaving `out` half filled; Parse clears it.
class Reader {
public:
    Reader(const std::string& source, BundleContent& out, BundleContent::Members members)
        : source_(source), out_(out), members_(members) {}

    std::string error;

    // Checks all member names before reading any of them, so a misplaced member fails the file
    // before an asset parser has run.
    bool Read(const json& doc) {
        if (!doc.is_object())
            return Fail("", "a bundle file is an object: {\"scenes\": {...}} or asset members such as "
                            "{\"templates\": {...}, \"sprites\": [...]}");
        const bool spritesOnly = members_ == BundleContent::Members::SpritesOnly;
        RepeatedWarnings warnings(source_);
        for (auto& [key, value] : doc.items()) {
            const std::string& name = key;  // clang 14 cannot capture a structured binding
            const bool asset = std::any_of(std::begin(kAssetMembers), std::end(kAssetMembers),
                                           [&](const char* m) { return name == m; });
            // In a sprites-only file, known members of other sorts are errors, while unknown ones
            // still only warn.
            if (spritesOnly && (key == "scenes" || (asset && key != "sprites" && key != "atlases")))
                return Fail(Member("", key), "this file holds only \"sprites\" and \"atlases\"");
            if (!asset && key != "scenes")
                warnings.Warn("unknown member",
                              source_ + ": " + Member("", LogText::Cut(key)) + ": unknown member; ignored");
        }
        if (doc.contains("scenes")) {
            // Merely having an asset member is enough to fail, even if it or "scenes" is empty.
            for (const char* m : kAssetMembers)
                if (doc.contains(m))
                    return Fail("scenes", std::string("a scene bundle holds only scenes; \"") + m +
                                              "\" belongs in an asset bundle");
            // Indexing a const json with a missing key is undefined, so this relies on the
            // contains check above.
            return ReadScenes(doc["scenes"]);
        }
        // Not const yet, because ReadAtlases still sets tags on these sprites.
        std::vector<std::shared_ptr<Sprite>> sprites;
        if (auto it = doc.find("templates"); it != doc.end() && !ReadTemplates(*it)) return false;
        if (auto it = doc.find("sprites"); it != doc.end() && !ReadSprites(*it, sprites)) return false;
        if (auto it = doc.find("atlases"); it != doc.end() && !ReadAtlases(*it, sprites)) return false;
        // Copies the pointers, not the sprites: the atlases and this list share the same objects,
        // so both see the tags.
        out_.sprites.assign(sprites.begin(), sprites.end());
        if (auto it = doc.find("audioClips"); it != doc.end() && !ReadTyped(*it, "audioClips", "AudioClip"))
            return false;
        if (auto it = doc.find("animatorControllers");
            it != doc.end() && !ReadTyped(*it, "animatorControllers", "AnimatorController"))
            return false;
        // The empty kind makes each entry name its own. Results join the same list as the two
        // members above, so an AudioClip "jump" in "audioClips" and another in "assets" count as a
        // duplicate.
        if (auto it = doc.find("assets"); it != doc.end() && !ReadTyped(*it, "assets", "")) return false;
        return true;
    }

private:
    // Returns false in every case, so a check can report and leave in one statement.
    bool Fail(const std::string& at, const std::string& why) {
        error = source_ + ": " + (at.empty() ? why : detail::NestError(at, why));
        return false;
    }

    bool ReadScenes(const json& scenes) {
        // Set before the checks, so it can be true when this returns false; Parse resets it with
        // the rest.
        out_.isSceneBundle = true;
        if (!scenes.is_object()) return Fail("scenes", "expected an object of scenes by name");
        for (auto& [name, scene] : scenes.items()) {
            const std::string at = Member("scenes", name);
            const std::string path = BundleContent::ScenePath(name);
            std::string norm, why;
            // The name must yield a path that normalising leaves unchanged, so that one scene has
            // one spelling. Empty names and slashes are tested apart, since "a/b" would give
            // "scenes/a/b.json", which can be a proper path in a subfolder.
            if (name.empty() || name.find('/') != std::string::npos || !ContentPath::Normalize(path, norm, why) ||
                norm != path)
                return Fail(at, "not a usable scene name");
            if (!scene.is_object()) return Fail(at, "expected a scene: {\"objects\": [...]}");
            // "objects" may be missing; only a value that isn't an array is refused here.
            if (auto objects = scene.find("objects"); objects != scene.end() && !objects->is_array())
                return Fail(Member(at, "objects"), "expected an array of objects");
            // Stored as text again, because BundleSceneSource hands BuildScene text; the objects
            // themselves aren't checked at this stage.
            out_.scenes.push_back({name, scene.dump()});
        }
        return true;
    }

    bool ReadTemplates(const json& templates) {
        if (!templates.is_object()) return Fail("templates", "expected an object of templates by content path");
        std::set<std::string, std::less<>> seen;
        // This json type keeps object keys sorted, so templates come out in key order and not file
        // order. One may thus come before another it uses, which BundleReaderScope allows for.
        for (auto& [path, tmpl] : templates.items()) {
            const std::string at = Member("templates", path);
            std::string norm, why;
            if (!ContentPath::Normalize(path, norm, why)) return Fail(at, why);
            // Keys that differ as text can normalise to the same path, so they are compared after
            // normalising.
            if (!seen.insert(norm).second) return Fail(at, "\"" + norm + "\" is in the bundle twice");
            if (!tmpl.is_object() || !tmpl.contains("root")) return Fail(at, "expected a template: {\"root\": {...}}");
            // The normalised path is stored, as the template library and BundleReaderScope look
            // entries up by exact text.
            out_.templates.push_back({norm, tmpl.dump()});
        }
        return true;
    }

    bool ReadSprites(const json& list, std::vector<std::shared_ptr<Sprite>>& sprites) {
        if (!list.is_array()) return Fail("sprites", "expected an array of sprites");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item("sprites", i);
            std::string why;
            std::shared_ptr<Sprite> sprite = Sprite::FromJson(list[i], why);
            if (!sprite) return Fail(at, why);
            // Atlases refer to sprites by name, so a repeated name would leave it open which one
            // is meant.
            for (auto& s : sprites)
                if (s->name() == sprite->name())
                    return Fail(Member(at, "name"), "sprite \"" + s->name() + "\" is in the bundle twice");
            sprites.push_back(std::move(sprite));
        }
        return true;
    }

    bool ReadAtlases(const json& list, std::vector<std::shared_ptr<Sprite>>& sprites) {
        if (!list.is_array()) return Fail("atlases", "expected an array of atlases");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item("atlases", i);
            const json& entry = list[i];
            if (!entry.is_object()) return Fail(at, "expected {\"tag\": ..., \"sprites\": [names]}");
            std::string tag;
            if (!NonEmptyString(entry, "tag", tag)) return Fail(Member(at, "tag"), "expected the atlas's tag");
            for (auto& a : out_.atlases)
                if (a->tag() == tag) return Fail(Member(at, "tag"), "atlas \"" + tag + "\" is in the bundle twice");
            auto names = entry.find("sprites");
            // The list is required but may be empty, which gives an atlas without sprites.
            if (names == entry.end() || !names->is_array())
                return Fail(Member(at, "sprites"), "expected an array of sprite names");
            std::vector<std::shared_ptr<const Sprite>> members;
            for (std::size_t j = 0; j < names->size(); ++j) {
                const std::string where = Item(Member(at, "sprites"), j);
                const json& name = (*names)[j];
                if (!name.is_string()) return Fail(where, "expected a sprite name");
                // Searches only the sprites of this file, so an atlas can't refer to sprites of
                // another bundle.
                auto found = std::find_if(sprites.begin(), sprites.end(),
                                          [&](auto& s) { return s->name() == name.get_ref<const std::string&>(); });
                if (found == sprites.end())
                    return Fail(where, "no sprite \"" + name.get<std::string>() + "\" in this file");
                Sprite& sprite = **found;
                // A sprite belongs to one atlas at most. If atlas "ui" lists "coin", the sprite is
                // tagged "ui", and a later atlas "fx" listing it fails here; a tag that already
                // equals this atlas's passes.
                if (!sprite.atlasTag().empty() && sprite.atlasTag() != tag)
                    return Fail(where,
                                "sprite \"" + sprite.name() + "\" belongs to atlas \"" + sprite.atlasTag() + "\"");
                sprite.SetAtlasTag(tag);
                // A name listed twice in one atlas is no error; the sprite is just added once.
                if (std::find(members.begin(), members.end(), *found) == members.end()) members.push_back(*found);
            }
            out_.atlases.push_back(std::make_shared<SpriteAtlas>(tag, std::move(members)));
        }
        return true;
    }

    // Entries of a typed kind; `fixedKind` empty: each entry names its "kind".
    bool ReadTyped(const json& list, const std::string& member, const std::string& fixedKind) {
        if (!list.is_array()) return Fail(member, "expected an array of entries");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = Item(member, i);
            const json& entry = list[i];
            if (!entry.is_object()) return Fail(at, "expected an object with a \"name\"");
            std::string kind = fixedKind, name;
            if (kind.empty() && !NonEmptyString(entry, "kind", kind))
                return Fail(Member(at, "kind"), "expected the asset's kind");
            if (!NonEmptyString(entry, "name", name)) return Fail(Member(at, "name"), "expected the asset's name");
            // With a fixed kind the entry has no "kind" of its own, so the error points at the
            // entry: "audioClips[0]" against "assets[0].kind".
            const std::string kindAt = fixedKind.empty() ? Member(at, "kind") : at;
            const AssetRegistry::KindInfo* info = AssetRegistry::FindKind(kind);
            if (!info) return Fail(kindAt, "unknown asset kind \"" + kind + "\": no parser is registered for it");
            // Only the built-in sprite kinds have an empty parser, and calling an empty
            // std::function would throw.
            if (!info->parser) {
                const char* home = kind == "SpriteAtlas" ? "atlases" : "sprites";
                return Fail(kindAt, "\"" + kind + "\" entries go in \"" + home + "\"");
            }
            // Names need to be unique within a kind only; a clip and a controller may share one.
            for (auto& a : out_.assets)
                if (a.kind == kind && a.name == name)
                    return Fail(Member(at, "name"), kind + " \"" + name + "\" is in the bundle twice");
            std::string why;
            std::shared_ptr<const void> data;
            // The parser is code registered from elsewhere and may throw anything. Catching it
            // here turns that into an ordinary failed parse with the entry's position.
            try {
                data = info->parser(entry, why);
            } catch (const std::exception& e) {
                return Fail(at, std::string("the ") + kind + " parser failed: " + e.what());
            } catch (...) {
                return Fail(at, "the " + kind + " parser failed");
            }
            // Null data means the parser refused the entry; it may do so without a reason, hence
            // the default text.
            if (!data) return Fail(at, why.empty() ? "not a valid " + kind : why);
            // The type goes along with the untyped pointer, as AssetRef::As compares it before
            // casting back.
            out_.assets.push_back({kind, name, info->type, std::move(data)});
        }
        return true;
    }

    // Held by reference like `out_`, so both must outlive the reader; in Parse they are the
    // caller's own arguments.
    const std::string& source_;
    BundleContent& out_;
    BundleContent::Members members_;
};

}  // namespace

bool BundleContent::Parse(std::string_view text, const std::string& source, BundleContent& out, std::string& error,
                          Members members) {
    // Starts from empty, so whatever the caller left in `out` can't mix with the new content.
    out = BundleContent{};
    std::string why;
    // Counted on the raw text before the JSON tree is built, so a file with too many values is
    // turned down without the memory for that tree being spent.
    if (!ContentValues::AtMost(text, ContentLoader::kMaxValuesPerFile)) {
        error = source + ": not valid JSON: more than " + std::to_string(ContentLoader::kMaxValuesPerFile) + " values";
        return false;
    }
    auto parsed = BoundedJson::Parse<json>(text, &why);
    if (!parsed) {
        error = source + ": not valid JSON: " + why;
        return false;
    }
    const json doc = std::move(*parsed);
    Reader reader(source, out, members);
    if (!reader.Read(doc)) {
        error = reader.error;
        // Drops what was read before the error, so a failed parse never hands out part of a
        // bundle.
        out = BundleContent{};
        return false;
    }
    return true;
}

// Only joins the parts and checks nothing; ReadScenes uses the result to test a name, and
// BundleSceneSource to find the packaged scene.
std::string BundleContent::ScenePath(std::string_view sceneName) {
    return "scenes/" + std::string(sceneName) + ".json";
}

}  // namespace engine
