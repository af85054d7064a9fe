/*
 * Describes three record types by pairing their stored keys with their members. KeyEvents is the
 * outer one and holds lists of KeyEventList in its events, while UnlockMB stands apart from both.
 */
#include "data/KeyEvents.h"

const RecordFields<KeyEventList>& KeyEventList::Fields() {
    static const RecordFields<KeyEventList> fields = RecordFields<KeyEventList>()
                                                         .Add("eventName", &KeyEventList::eventName)
                                                         .Add("eventOperators", &KeyEventList::eventOperators)
                                                         .Add("eventNum", &KeyEventList::eventNum)
                                                         .Add("value", &KeyEventList::value);
    return fields;
}

const RecordFields<UnlockMB>& UnlockMB::Fields() {
    // The key "tex_unloc" is part of the data format as spelled here; changing the text would cut
    // the link to stored data.
    static const RecordFields<UnlockMB> fields = RecordFields<UnlockMB>()
                                                     .Add("packageName", &UnlockMB::packageName)
                                                     .Add("rt_unlock", &UnlockMB::rt_unlock)
                                                     .Add("tex_unloc", &UnlockMB::tex_unloc);
    return fields;
}

const RecordFields<KeyEvents>& KeyEvents::Fields() {
    // Each of these tables is a function-local static, built once on first use, so no table
    // depends on the start-up order of other statics. A member left out of the chain is not part
    // of its table.
    static const RecordFields<KeyEvents> fields = RecordFields<KeyEvents>()
                                                      .Add("id", &KeyEvents::id)
                                                      .Add("packageName", &KeyEvents::packageName)
                                                      .Add("eventHourTime", &KeyEvents::eventHourTime)
                                                      .Add("eventToken", &KeyEvents::eventToken)
                                                      .Add("events", &KeyEvents::events);
    return fields;
}
