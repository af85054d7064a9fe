// The mixer control in the running game, driven by input alone: the hand-cooked dish's sounds in
// the sound-effects group. (The floor ribbon and the slot outline are played in the tutorial's
// play test.)
#include <gtest/gtest.h>

#include <vector>

#include "effects/CSoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "simulation/AudioManager.h"
#include "support/RestaurantFixture.h"

namespace {

class EffectsPlayTest : public RestaurantFixture {};

TEST_F(EffectsPlayTest, AHandCookedDishSoundsInTheSoundEffectsGroup) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    CSoundManager* mixers = CSoundManager::Instance();
    ASSERT_NE(mixers, nullptr) << "the boot scene holds the mixer control";
    ASSERT_NE(mixers->soundeffect, nullptr);
    EXPECT_FLOAT_EQ(mixers->mainVol, 1.0f);
    engine::AudioSystem::Instance().ClearLog();
    int cooked = 0;
    for (int turn = 0; turn < 80 && cooked == 0; ++turn)
        if (PlayerTurn() == Turn::Cooked) ++cooked;
    ASSERT_EQ(cooked, 1) << lastFailure;
    const std::vector<engine::AudioLogEntry> done =
        engine::AudioSystem::Instance().Entries(engine::AudioEventKind::Play, "cooking_complete");
    ASSERT_FALSE(done.empty()) << "the dish's sound played";
    const engine::AudioSource* effects = AudioManager::Instance()->_audioSource.Get();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(done.back().sourceId, effects->GetInstanceID());
    EXPECT_EQ(effects->outputAudioMixerGroup(), mixers->soundeffect);
    EXPECT_GT(done.back().volume, 0.0f);
    mixers->closeSoundVol();
    EXPECT_FLOAT_EQ(effects->EffectiveVolume(), 0.0f) << "the sound-effects volume reaches it";
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
