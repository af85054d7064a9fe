#pragma once

// The kind of a resource request: how it is fetched and what its download is given to.
enum class LoadType {
    RawImage = 0,
    Image = 1,
    MeshRenderer = 2,
    AssetBundle = 3,
    Text = 4,
    Sound = 5,
    Material = 6,
    SpriteRenderer = 7,
};
