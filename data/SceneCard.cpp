/*
 * Ties the card columns, and the restaurant row that holds the cards, to their JSON keys. The
 * entries of cardData are filled through Card::Fields(); having that static method is what makes
 * Card a record to the streaming reader.
 */
#include "data/SceneCard.h"

// Keep the Add calls close to the order of the JSON's keys: the streaming reader tries a hinted
// index first, so a matching order finds members sooner.
const RecordFields<Card>& Card::Fields() {
    static const RecordFields<Card> fields = RecordFields<Card>()
                                                 .Add("id", &Card::id)
                                                 .Add("name", &Card::name)
                                                 .Add("type", &Card::type)
                                                 .Add("rare", &Card::rare)
                                                 .Add("father", &Card::father)
                                                 .Add("num", &Card::num)
                                                 .Add("icon", &Card::icon)
                                                 .Add("LEVEL", &Card::LEVEL)
                                                 .Add("bind", &Card::bind);
    return fields;
}

const RecordFields<SceneCard>& SceneCard::Fields() {
    static const RecordFields<SceneCard> fields = RecordFields<SceneCard>()
                                                      .Add("sceneName", &SceneCard::sceneName)
                                                      .Add("sceneId", &SceneCard::sceneId)
                                                      .Add("cardData", &SceneCard::cardData);
    return fields;
}
