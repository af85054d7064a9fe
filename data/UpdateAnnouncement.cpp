/*
 * Ties the notice's three members to their text names in one table, built at the first call and
 * shared afterwards; each name must match its key in the JSON.
 */
#include "data/UpdateAnnouncement.h"

const RecordFields<UpdateAnnouncement>& UpdateAnnouncement::Fields() {
    static const RecordFields<UpdateAnnouncement> fields = RecordFields<UpdateAnnouncement>()
                                                               .Add("state", &UpdateAnnouncement::state)
                                                               .Add("update", &UpdateAnnouncement::update)
                                                               .Add("content", &UpdateAnnouncement::content);
    return fields;
}
