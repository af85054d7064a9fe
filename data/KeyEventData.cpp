/*
 * Ties each field of a milestone rule to the text key it is stored under.
 */
#include "data/KeyEventData.h"

const RecordFields<KeyEventData>& KeyEventData::Fields() {
    // The table is built on the first call and shared by later ones, so the returned reference
    // stays valid. The quoted keys belong to the data format: renaming a member must leave its key
    // unchanged.
    static const RecordFields<KeyEventData> fields = RecordFields<KeyEventData>()
                                                         .Add("argx", &KeyEventData::argx)
                                                         .Add("argn", &KeyEventData::argn)
                                                         .Add("argntype", &KeyEventData::argntype)
                                                         .Add("argy", &KeyEventData::argy)
                                                         .Add("argytype", &KeyEventData::argytype)
                                                         .Add("argm", &KeyEventData::argm)
                                                         .Add("tenjinname", &KeyEventData::tenjinname)
                                                         .Add("jlname", &KeyEventData::jlname)
                                                         .Add("fbname", &KeyEventData::fbname);
    return fields;
}
