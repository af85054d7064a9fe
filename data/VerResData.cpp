/*
 * Ties the two members to their JSON keys in one shared table.
 */
#include "data/VerResData.h"

const RecordFields<VerResData>& VerResData::Fields() {
    static const RecordFields<VerResData> fields =
        RecordFields<VerResData>().Add("resurl", &VerResData::resurl).Add("ver", &VerResData::ver);
    return fields;
}
