/*
 * Puts requests to LoadRoot against a cache folder, a packaged folder and a local server, and
 * checks which source answered, what was saved and who was told. CdnLoad reports through callbacks
 * alone, while AsyncCdnLoad also returns an operation with a done flag and a result; requests of
 * both kinds for one resource join the same download. Callbacks write into an Outcome, and the
 * tests step frames until its counters move. An Outcome is captured by reference and has to
 * outlive its request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "startup/LoadRoot.h"
#include "startup/XMLRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

using namespace std::chrono_literals;

// What the callbacks of one request saw.
struct Outcome {
    // Counters and not flags, so that a callback run twice shows up as 2.
    int successes = 0;
    int failures = 0;
    std::string path;
    std::string bytes;  // read from the cache inside the callback
    // Stays empty when the request's parameter is not a std::string, as with {}.
    std::string param;
};

class LoadRootTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        root_ = engine::SceneObject::Create("Root");
        loader_ = root_->AddComponent<LoadRoot>();
        loader_->OnInit();
    }

    // The path recorded is the one LoadRoot hands back, which can differ from the one requested
    // when a version folder was inserted. The closure keeps references to the fixture and to the
    // Outcome.
    LoadRoot::SuccessCallback OnSuccess(Outcome& out) {
        return [this, &out](const std::string& path, const std::any& param) {
            ++out.successes;
            out.path = path;
            // Read here and not after the wait, because a bundle leaves the memory cache once its
            // callback has returned. If nothing is cached under the path, bytes stays empty.
            if (const auto* data = loader_->GetWWW(path)) out.bytes = data->wwwData->text();
            // The pointer form of any_cast gives null on another type where the reference form
            // would throw.
            if (const auto* text = std::any_cast<std::string>(&param)) out.param = *text;
        };
    }
    LoadRoot::FailureCallback OnFailure(Outcome& out) {
        return [&out] { ++out.failures; };
    }
    // Queues a request with no display target and the fixed parameter "p". The defaults are a
    // bundle that is saved to the cache folder and has no content check.
    void Load(const std::string& path, Outcome& out, LoadType type = LoadType::AssetBundle, bool save = true,
              LoadRoot::ContentCheck check = {}) {
        loader_->CdnLoad(path, nullptr, type, save, OnSuccess(out), std::string("p"), OnFailure(out), std::move(check));
    }
    // Waits for either outcome, so true means only that the request ended; callers still check
    // which way. It returns at once when the request is already over.
    bool Finished(const Outcome& out) {
        return RunUntil([&] { return out.successes + out.failures > 0; });
    }

    engine::SceneObject* root_ = nullptr;
    LoadRoot* loader_ = nullptr;
};

// A table package, say, that must start with "PKG" to be usable.
bool StartsWithPkg(std::span<const std::uint8_t> bytes, std::string* why) {
    // The size is tested before the bytes are read, so shorter or empty content is refused without
    // reading past its end.
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 'G') return true;
    // The reason is optional for callers; when given, its text ends up in LoadRoot's error log.
    if (why) *why = "not a package";
    return false;
}

TEST_F(LoadRootTest, TiersAreCacheThenPackagedThenServerAndDownloadsAreSaved) {
    std::atomic<int> hits{0};
    Serve("res/a.data", "from server", &hits);
    Serve("res/b.data", "from server", &hits);
    Serve("res/c.data", "from server", &hits);
    StartServer();
    // Each key has one source fewer than the one before: a is in all three places, b is packaged
    // and served, c is only served. The text names its source, so the bytes tell which one won.
    WriteData("res/a.data", "from cache");
    WritePackaged("res/a.data", "packaged a");
    WritePackaged("res/b.data", "packaged b");

    Outcome a, b, c;
    Load("res/a.data", a);
    Load("res/b.data", b);
    Load("res/c.data", c);
    EXPECT_EQ(a.successes, 0) << "nothing completes inside the call";
    // Waiting for c is enough: it was queued last, and the checks below rely on a and b having
    // finished before it.
    ASSERT_TRUE(RunUntil([&] { return c.successes + c.failures > 0; }));

    EXPECT_EQ(a.bytes, "from cache");
    EXPECT_EQ(b.bytes, "packaged b");
    EXPECT_EQ(c.bytes, "from server");
    // The three handlers share one counter, so 1 means that just c reached the server.
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(a.param, "p");
    EXPECT_TRUE(Logged(engine::LogType::Log, "LoadRoot-本地下载:"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "LoadRoot-streamassets下载:"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "LoadRoot-cdn下载:"));
    // Packaged and server downloads are copied into the cache, with no temporary file left.
    EXPECT_EQ(ReadData("res/b.data"), "packaged b");
    EXPECT_EQ(ReadData("res/c.data"), "from server");
    EXPECT_FALSE(engine::FileIO::Exists(engine::FileIO::AtomicTempPath(DataFile("res/c.data"))));
    // Bundles leave the memory cache once their callback returned.
    EXPECT_FALSE(loader_->DictHas("res/c.data"));
    EXPECT_FALSE(loader_->loading);

    // The next start finds the server's copy in the cache.
    Outcome again;
    // The hit count stays at 1 below, so this answer came from the saved file and not from a
    // second download.
    Load("res/c.data", again);
    ASSERT_TRUE(Finished(again));
    EXPECT_EQ(again.bytes, "from server");
    EXPECT_EQ(hits, 1);
}

TEST_F(LoadRootTest, ABadCachedFileIsDeletedAndTheNextSourceIsUsed) {
    std::atomic<int> hits{0};
    Serve("res/pkg/1/pkg.data", "PKG good", &hits);
    Serve("res/pkg/2/pkg.data", "PKG two", &hits);
    StartServer();
    // The first byte is not 'P', so StartsWithPkg refuses this copy and the server is asked next.
    WriteData("res/pkg/1/pkg.data", "truncated");

    Outcome out;
    Load("res/pkg/1/pkg.data", out, LoadType::AssetBundle, true, StartsWithPkg);
    ASSERT_TRUE(Finished(out));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.bytes, "PKG good");
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "is bad (not a package); deleted"));
    // The good download replaced the bad copy.
    EXPECT_EQ(ReadData("res/pkg/1/pkg.data"), "PKG good");

    // A bad packaged copy is passed over too, without touching the packaged files.
    WritePackaged("res/pkg/2/pkg.data", "junk");
    // Here the cache holds nothing for the key, so the packaged "junk" is the first copy to be
    // checked.
    Outcome two;
    Load("res/pkg/2/pkg.data", two, LoadType::AssetBundle, true, StartsWithPkg);
    ASSERT_TRUE(Finished(two));
    EXPECT_EQ(two.bytes, "PKG two");
    EXPECT_TRUE(engine::FileIO::Exists(PackagedFile("res/pkg/2/pkg.data")));
}

TEST_F(LoadRootTest, ABadCopyEverywhereFailsWithoutServingIt) {
    // This body fails the check as well, and no packaged copy exists, so no source has usable
    // content.
    Serve("res/x.data", "nope");
    StartServer();
    WriteData("res/x.data", "bad");
    Outcome out;
    Load("res/x.data", out, LoadType::AssetBundle, true, StartsWithPkg);
    ASSERT_TRUE(Finished(out));
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, 1);
    // The refused cached file is gone, and the refused download was not saved in its place
    // although saving was on.
    EXPECT_FALSE(engine::FileIO::Exists(DataFile("res/x.data")));
    EXPECT_TRUE(Logged(engine::LogType::Error, "cdnLoad===cdnloaderr===BadContent===not a package"));
}

TEST_F(LoadRootTest, AServerThatIsDownFailsTheRequestAndTheQueueGoesOn) {
    PointAtDeadServer();
    WritePackaged("res/ok.data", "ok");
    Outcome missing, ok;
    // Queued ahead of the good request, so the queue has to get past the failure first. The second
    // key is packaged and needs no server.
    Load("res/missing.data", missing);
    Load("res/ok.data", ok);
    ASSERT_TRUE(RunUntil([&] { return ok.successes + ok.failures > 0; }));
    EXPECT_EQ(missing.failures, 1);
    EXPECT_EQ(missing.successes, 0);
    EXPECT_EQ(ok.successes, 1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "cdnLoad===cdnloaderr===ConnectionError==="));
}

TEST_F(LoadRootTest, AStalledServerTimesOut) {
    Stall("res/slow.data");
    // A separate path, since a second request for the same one would join the first and the
    // awaited case would not be tried on its own.
    Stall("res/slow2.data");
    StartServer();
    loader_->requestSettings.connectTimeout = 500ms;
    // Far below the 3 s for which the server can hold a request, so the time limit ends the wait
    // and not the late answer.
    loader_->requestSettings.totalTimeout = 300ms;
    Outcome out;
    loader_->CdnLoad("res/slow.data", nullptr, LoadType::Text, false, OnSuccess(out), {}, OnFailure(out));
    auto op = loader_->AsyncCdnLoad("res/slow2.data", nullptr, LoadType::AssetBundle, false);
    ASSERT_TRUE(RunUntil([&] { return out.failures + out.successes > 0 && op->isDone(); }));
    EXPECT_EQ(out.failures, 1);
    EXPECT_FALSE(op->result());
    EXPECT_TRUE(Logged(engine::LogType::Log, "LoadRoot===cdnLoadErr===:"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "cdnLoad===cdnloaderr===Timeout==="));
    // Awaited requests that failed everywhere wait for a reload.
    EXPECT_EQ(loader_->loadErrList.size(), 1u);
}

TEST_F(LoadRootTest, KeysThatLeaveTheCacheFolderAreRefused) {
    StartServer();
    // Climbs at the start, in the middle and with backslashes, an absolute path, an empty key and
    // a trailing "..". The last one would still resolve inside the cache folder; it is refused
    // because it contains "..", wherever it leads.
    const std::vector<std::string> bad{"../outside.data", "res/../../outside.data", "/etc/passwd",
                                       "res\\..\\outside.data", "", "res/verres/.."};
    for (const auto& key : bad) {
        Outcome out;
        Load(key, out);
        // No frame was stepped since the call, so a refusal calls the failure callback inside
        // CdnLoad.
        EXPECT_EQ(out.failures, 1) << key;
        auto op = loader_->AsyncCdnLoad(key, nullptr, LoadType::AssetBundle, true);
        EXPECT_TRUE(op->isDone() && !op->result()) << key;
    }
    // One error for each refusal: six keys through two entry points make 12.
    EXPECT_EQ(CountLogs(engine::LogType::Error), static_cast<int>(2 * bad.size()));
    EXPECT_TRUE(Logged(engine::LogType::Error, "LoadRoot: refused resource path \"../outside.data\": \"..\" in path"));
    EXPECT_TRUE(loader_->LoadingDict.empty());
    // The place where "../outside.data" would land, one level above the cache folder data_/"data".
    EXPECT_FALSE(engine::FileIO::Exists(data_ / "outside.data"));

    // A version table from the server cannot smuggle one in either.
    auto* xml = root_->AddComponent<XMLRoot>();
    xml->OnInit();
    RunState::Current().verResDict["../../x"] = VerResData{"../../x", 3};
    // The rewrite looks up what follows "res/verres/" and inserts the version 3, leaving the climb
    // as it is. It refuses nothing itself, so the load below has to.
    EXPECT_EQ(LoadRoot::RewritePath("res/verres/../../x"), "res/verres/3/../../x");
    Outcome out;
    Load("res/verres/../../x", out);
    EXPECT_EQ(out.failures, 1);
}

TEST_F(LoadRootTest, RequestsForOneResourceShareOneDownload) {
    std::atomic<int> hits{0};
    Serve("res/verres/2/scene1.ab", "scene one", &hits);
    Serve("res/shared.ab", "shared", &hits);
    StartServer();
    auto* xml = root_->AddComponent<XMLRoot>();
    xml->OnInit();
    // Version 2 turns res/verres/scene1.ab into res/verres/2/scene1.ab, the only path the server
    // has a handler for.
    RunState::Current().verResDict["scene1.ab"] = VerResData{"scene1.ab", 2};

    Outcome queued1, queued2, awaited;
    Load("res/verres/scene1.ab", queued1);
    Load("res/verres/scene1.ab", queued2);
    // Its parameter differs from the "p" of the queued requests, which shows that a joined request
    // keeps its own.
    auto op = loader_->AsyncCdnLoad("res/verres/scene1.ab", nullptr, LoadType::AssetBundle, true, OnSuccess(awaited),
                                    std::string("a"), OnFailure(awaited));
    ASSERT_TRUE(RunUntil([&] { return op->isDone(); }));
    // The operation may be done before the queued callbacks have run, and a surplus call would
    // need some frames to appear.
    engine_->RunFrames(3);
    EXPECT_EQ(hits, 1);
    for (const Outcome* o : {&queued1, &queued2, &awaited}) {
        EXPECT_EQ(o->successes, 1);
        EXPECT_EQ(o->failures, 0);
        // Callers are given the rewritten path, so a later lookup with it finds the cached entry.
        EXPECT_EQ(o->path, "res/verres/2/scene1.ab");
        EXPECT_EQ(o->bytes, "scene one");
    }
    EXPECT_EQ(awaited.param, "a");
    EXPECT_TRUE(op->result());
    EXPECT_EQ(ReadData("res/verres/2/scene1.ab"), "scene one");
    EXPECT_TRUE(loader_->LoadingDict.empty());

    // An awaited download first, then a queued request joins it.
    Outcome first, second;
    auto op2 = loader_->AsyncCdnLoad("res/shared.ab", nullptr, LoadType::AssetBundle, false, OnSuccess(first));
    Load("res/shared.ab", second);
    ASSERT_TRUE(RunUntil([&] { return op2->isDone() && second.successes + second.failures > 0; }));
    // The counter runs on from the first half: one download of the scene and one of the shared
    // bundle.
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(second.bytes, "shared");
}

TEST_F(LoadRootTest, AnAwaitedLoadThatJoinsAPendingOneWaitsForItsResult) {
    std::atomic<int> hits{0};
    Serve("res/joined.ab", "joined", &hits);
    StartServer();
    Outcome first, second;
    auto op1 = loader_->AsyncCdnLoad("res/joined.ab", nullptr, LoadType::AssetBundle, false, OnSuccess(first), {},
                                     OnFailure(first));
    // Asks for the same key before a frame has run, so it joins the first load while that is still
    // pending.
    auto op2 = loader_->AsyncCdnLoad("res/joined.ab", nullptr, LoadType::AssetBundle, false, OnSuccess(second), {},
                                     OnFailure(second));
    // Not a false at once: the joiner would take a resource on its way for a failure.
    EXPECT_FALSE(op2->isDone());
    ASSERT_TRUE(RunUntil([&] { return op1->isDone() && op2->isDone(); }));
    EXPECT_TRUE(op1->result());
    EXPECT_TRUE(op2->result());
    EXPECT_EQ(hits, 1);
    for (const Outcome* o : {&first, &second}) {
        EXPECT_EQ(o->successes, 1);
        EXPECT_EQ(o->failures, 0);
        EXPECT_EQ(o->bytes, "joined");
    }

    // A join of a load that fails everywhere fails with it, each requester told once.
    PointAtDeadServer();
    Outcome lost1, lost2;
    auto op3 = loader_->AsyncCdnLoad("res/nowhere.ab", nullptr, LoadType::AssetBundle, false, OnSuccess(lost1), {},
                                     OnFailure(lost1));
    auto op4 = loader_->AsyncCdnLoad("res/nowhere.ab", nullptr, LoadType::AssetBundle, false, OnSuccess(lost2), {},
                                     OnFailure(lost2));
    EXPECT_FALSE(op4->isDone());
    ASSERT_TRUE(RunUntil([&] { return op3->isDone() && op4->isDone(); }));
    EXPECT_FALSE(op3->result());
    EXPECT_FALSE(op4->result());
    // Both failure callbacks run, although the joined request started no load of its own.
    EXPECT_EQ(lost1.failures, 1);
    EXPECT_EQ(lost2.failures, 1);
    EXPECT_EQ(lost1.successes + lost2.successes, 0);
    EXPECT_TRUE(loader_->LoadingDict.empty());
}

TEST_F(LoadRootTest, ImagesStayCachedAndATargetShowsItsNewestRequest) {
    WritePackaged("ui/one.png", "1");
    WritePackaged("ui/two.png", "2");
    auto* picture = engine::SceneObject::Create("Pic")->AddComponent<engine::RawImage>();
    Outcome one, two;
    loader_->CdnLoad("ui/one.png", picture, LoadType::RawImage, false, OnSuccess(one));
    // The same target as the request before. Both downloads succeed and both callbacks run, but
    // the picture ends up with the newer one.
    loader_->CdnLoad("ui/two.png", picture, LoadType::RawImage, false, OnSuccess(two));
    ASSERT_TRUE(RunUntil([&] { return two.successes > 0; }));
    EXPECT_EQ(one.successes, 1);
    EXPECT_EQ(picture->texture(), "ui/two.png");

    // A cached image completes inside the call.
    auto* other = engine::SceneObject::Create("Other")->AddComponent<engine::RawImage>();
    Outcome hit;
    loader_->CdnLoad("ui/one.png", other, LoadType::RawImage, false, OnSuccess(hit));
    // Checked without stepping a frame. Callers must therefore expect their callback before
    // CdnLoad returns.
    EXPECT_EQ(hit.successes, 1);
    EXPECT_EQ(other->texture(), "ui/one.png");
    // Sprites for images.
    WritePackaged("ui/icon.png", "i");
    // An Image receives its download as a sprite, where a RawImage receives it as a texture.
    auto* image = engine::SceneObject::Create("Img")->AddComponent<engine::Image>();
    Outcome icon;
    loader_->CdnLoad("ui/icon.png", image, LoadType::Image, false, OnSuccess(icon));
    ASSERT_TRUE(Finished(icon));
    EXPECT_EQ(image->sprite(), "ui/icon.png");

    // Awaited loads that finish out of order keep the newer picture.
    WriteData("ui/fast.png", "f");  // the cache answers before the packaged files
    WritePackaged("ui/slow.png", "s");
    // Asked for first but only packaged, so it can finish after the cached one. A late finish must
    // not put the older picture back on the target.
    auto older = loader_->AsyncCdnLoad("ui/slow.png", picture, LoadType::RawImage, false);
    auto newer = loader_->AsyncCdnLoad("ui/fast.png", picture, LoadType::RawImage, false);
    ASSERT_TRUE(RunUntil([&] { return older->isDone() && newer->isDone(); }));
    EXPECT_EQ(picture->texture(), "ui/fast.png");
}

TEST_F(LoadRootTest, TheMemoryCacheEvictsTheOldestAndPathsWithAQueryAreNotSaved) {
    // Room for two entries, so the third load has to push one out.
    loader_->memMax = 2;
    for (const char* name : {"t/1.txt", "t/2.txt", "t/3.txt"}) WritePackaged(name, name);
    Outcome o1, o2, o3;
    // Loaded as text because such entries stay in memory after their callback; bundles would leave
    // on their own and hide the eviction.
    Load("t/1.txt", o1, LoadType::Text, false);
    Load("t/2.txt", o2, LoadType::Text, false);
    Load("t/3.txt", o3, LoadType::Text, false);
    ASSERT_TRUE(RunUntil([&] { return o3.successes > 0; }));
    EXPECT_FALSE(loader_->DictHas("t/1.txt"));
    EXPECT_TRUE(loader_->DictHas("t/2.txt"));
    EXPECT_TRUE(loader_->DictHas("t/3.txt"));
    // The list runs from oldest to newest, and the evicted name has left it along with its
    // dictionary entry.
    EXPECT_EQ(loader_->WWWDataList, (std::vector<std::string>{"t/2.txt", "t/3.txt"}));

    // The handler is registered without the query, since the server matches on the path alone. The
    // resource key keeps its "?v=3".
    Serve("q.txt", "query");
    StartServer();
    Outcome q;
    Load("q.txt?v=3", q, LoadType::Text, true);
    ASSERT_TRUE(Finished(q));
    EXPECT_EQ(q.successes, 1);
    EXPECT_TRUE(Logged(engine::LogType::Log, "路径不合法不保存了:"));
    EXPECT_FALSE(engine::FileIO::Exists(DataFile("q.txt?v=3")));
}

TEST_F(LoadRootTest, CallbacksThatThrowAreLoggedAndTheQueueGoesOn) {
    WritePackaged("a.txt", "a");
    WritePackaged("b.txt", "b");
    Outcome b;
    // Queued first, so the next request completes only if the exception does not stop the queue.
    loader_->CdnLoad("a.txt", nullptr, LoadType::Text, false,
                     [](const std::string&, const std::any&) { throw std::runtime_error("boom"); });
    Load("b.txt", b, LoadType::Text, false);
    ASSERT_TRUE(Finished(b));
    EXPECT_EQ(b.successes, 1);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "boom"));
}

TEST_F(LoadRootTest, TemplatesAndTexturesAreReadFromCachedDownloads) {
    // Lamp stands before Desk in the text on purpose: when an empty name later yields Desk, the
    // order is by path and not by position in the bundle.
    WritePackaged("bundles/items.ab", R"({"templates": {"items/Lamp.json": {"root": {"name": "Lamp"}},
                                                       "items/Desk.json": {"root": {"name": "Desk"}}}})");
    WritePackaged("bundles/broken.ab", "not a bundle");
    // The handles are filled inside the callback, while the download is still cached, and checked
    // afterwards, when its bundle is unloaded.
    struct Taken {
        engine::Handle<engine::SceneObject> lamp, first, sofa, again;
        int calls = 0;
    } taken;
    loader_->CdnLoad("bundles/items.ab", nullptr, LoadType::AssetBundle, false,
                     [&](const std::string& path, const std::any&) {
                         ++taken.calls;
                         taken.lamp = loader_->perfabGet(path, "items/Lamp.json");
                         taken.first = loader_->perfabGet(path, "");
                         // A name the bundle lacks gives an empty handle and a warning; the reads
                         // before and after it still succeed.
                         taken.sofa = loader_->perfabGet(path, "items/Sofa.json");
                         taken.again = loader_->perfabGet(path, "items/Lamp.json");
                     });
    ASSERT_TRUE(RunUntil([&] { return taken.calls > 0; }));
    ASSERT_TRUE(taken.lamp);
    EXPECT_EQ(taken.lamp->name(), "Lamp");
    ASSERT_TRUE(taken.first) << "the first asset when no name is given";
    EXPECT_EQ(taken.first->name(), "Desk") << "templates are listed by path";
    EXPECT_FALSE(taken.sofa);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "bundles/items.ab has no template \"items/Sofa.json\""));
    EXPECT_EQ(taken.again.Get(), taken.lamp.Get()) << "a second read finds the kept template";
    // Each read unloaded its bundle; the templates outlive it, and the download left the cache.
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    // The same call that worked inside the callback gives nothing now, because the download it
    // reads from is gone. Templates have to be taken during the callback.
    EXPECT_FALSE(loader_->perfabGet("bundles/items.ab", "items/Lamp.json"));

    engine::Handle<engine::SceneObject> broken;
    Outcome done;
    loader_->CdnLoad("bundles/broken.ab", nullptr, LoadType::AssetBundle, false,
                     [&](const std::string& path, const std::any&) {
                         broken = loader_->perfabGet(path, "");
                         // The handle is empty before and after a failed read, so this count is
                         // what proves that the callback ran.
                         ++done.successes;
                     });
    ASSERT_TRUE(Finished(done));
    EXPECT_FALSE(broken);
    EXPECT_TRUE(Logged(engine::LogType::Error, "LoadRoot.perfabGet: the cached bundles/broken.ab is no bundle"));

    // Image downloads stay cached and give their texture; an empty download has none.
    WritePackaged("ui/one.png", "1");
    WritePackaged("ui/empty.png", "");
    Outcome one, empty;
    Load("ui/one.png", one, LoadType::RawImage, false);
    Load("ui/empty.png", empty, LoadType::RawImage, false);
    ASSERT_TRUE(Finished(one) && Finished(empty));
    EXPECT_EQ(loader_->GetTexture("ui/one.png"), std::optional<std::string>("ui/one.png"));
    // An empty download and one that was never requested give the same answer, so callers cannot
    // tell the two apart by it.
    EXPECT_EQ(loader_->GetTexture("ui/empty.png"), std::nullopt);
    EXPECT_EQ(loader_->GetTexture("ui/never.png"), std::nullopt);
}

TEST(LoadRootStatic, UrlCodeSumsUtf16Units) {
    // 'a' is 97 and 'b' is 98, so the sum is 195.
    EXPECT_EQ(LoadRoot::getUrlCode("ab"), 97 + 98);
    // Three bytes in UTF-8 but a single UTF-16 unit; summing bytes would give another number.
    EXPECT_EQ(LoadRoot::getUrlCode("桌"), 0x684C);
    // One code point beyond the basic plane is two units.
    EXPECT_EQ(LoadRoot::getUrlCode("\xF0\x9F\x98\x80"), 0xD83D + 0xDE00);
}

}  // namespace

TEST_F(LoadRootTest, RenderersAndMaterialsGetTheirDownloads) {
    WritePackaged("tex/floor.png", "f");
    WritePackaged("tex/base.png", "b");
    WritePackaged("tex/guest.png", "g");
    auto shared = std::make_shared<engine::Material>("Floor");
    auto* mesh = engine::SceneObject::Create("Floor")->AddComponent<engine::MeshRenderer>();
    auto* neighbour = engine::SceneObject::Create("Next")->AddComponent<engine::MeshRenderer>();
    mesh->SetSharedMaterial(shared);
    // Both renderers start on the same material, so a texture written straight into it would
    // change the neighbour too.
    neighbour->SetSharedMaterial(shared);
    auto* sprite = engine::SceneObject::Create("Bubble")->AddComponent<engine::SpriteRenderer>();
    Outcome a, b, c;
    loader_->CdnLoad("tex/floor.png", mesh, LoadType::MeshRenderer, false, OnSuccess(a));
    // Passed as a raw pointer; the local shared_ptr keeps the material alive while the load is
    // pending.
    loader_->CdnLoad("tex/base.png", shared.get(), LoadType::Material, false, OnSuccess(b));
    loader_->CdnLoad("tex/guest.png", sprite, LoadType::SpriteRenderer, false, OnSuccess(c));
    ASSERT_TRUE(Finished(a) && Finished(b) && Finished(c));
    // The renderer's own material takes the texture; the one it shared with its neighbour doesn't.
    EXPECT_EQ(mesh->sharedMaterial()->GetTexture("_MainTex"), "tex/floor.png");
    EXPECT_FALSE(shared->HasTexture("_MainTex"));
    // A material given as the target is changed in place, under "_BaseMap", so it cannot be
    // confused with the "_MainTex" of the renderer's load.
    EXPECT_EQ(shared->GetTexture("_BaseMap"), "tex/base.png");
    // The neighbour still points at the original material; only the loaded renderer was moved to
    // one of its own.
    EXPECT_EQ(neighbour->sharedMaterial(), shared.get());
    EXPECT_EQ(sprite->spriteName(), "tex/guest.png");
}
