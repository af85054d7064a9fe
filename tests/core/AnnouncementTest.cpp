#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Announcement.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class Listener : public engine::Component {
public:
    std::vector<std::string>* heard = nullptr;
    void Hear(int value) { heard->push_back(gameObject()->name() + " " + std::to_string(value)); }
};

class AnnouncementLists : public EngineFixture {
protected:
    Listener* Make(const char* name) {
        auto* listener = engine::SceneObject::Create(name)->AddComponent<Listener>();
        listener->heard = &heard;
        return listener;
    }
    std::vector<std::string> heard;
    Announcement<int> news;
};

TEST_F(AnnouncementLists, ListenersHearInJoinOrderOnceEachUntilTheyLeave) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    news.Join(*a, {a, &Listener::Hear});
    news.Join(*b, {b, &Listener::Hear});
    news.Join(*a, {a, &Listener::Hear});  // a second join of the same handler is ignored
    news(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 1", "b 1"}));

    news.Leave({a, &Listener::Hear});
    news(2);
    EXPECT_EQ(heard.back(), "b 2");
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(news.ListenerCount(), 1u);
}

TEST_F(AnnouncementLists, ADestroyedListenerThatNeverLeftIsNotCalled) {
    Listener* gone = Make("gone");
    Listener* kept = Make("kept");
    news.Join(*gone, {gone, &Listener::Hear});
    news.Join(*kept, {kept, &Listener::Hear});
    engine::SceneObject::DestroyImmediate(gone->gameObject());
    news(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"kept 3"}));
}

TEST_F(AnnouncementLists, AListenerMayLeaveOrJoinWhileItIsCalled) {
    Listener* late = Make("late");
    int plain = 0;
    const Announcement<int>::Handler self = [&](int value) {
        plain += value;
        news.Join(*late, {late, &Listener::Hear});  // heard from the next announcement on
    };
    news.JoinPlain(self);
    news(4);
    EXPECT_EQ(plain, 4);
    EXPECT_TRUE(heard.empty());
    news.Leave(self);
    news(5);
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"late 5"}));
}

}  // namespace
