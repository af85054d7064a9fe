/*
 * Lists the eight login profile members under the JSON keys they are saved and read by; the keys
 * match the member names, capitals included, and a changed spelling cuts that value off from
 * records saved under the old one.
 */
#include "data/authdb.h"

const RecordFields<authdb>& authdb::Fields() {
    static const RecordFields<authdb> fields = RecordFields<authdb>()
                                                   .Add("openid", &authdb::openid)
                                                   .Add("Nickname", &authdb::Nickname)
                                                   .Add("AvatarURL", &authdb::AvatarURL)
                                                   .Add("Province", &authdb::Province)
                                                   .Add("City", &authdb::City)
                                                   .Add("Gender", &authdb::Gender)
                                                   .Add("unionid", &authdb::unionid)
                                                   .Add("loginType", &authdb::loginType);
    return fields;
}
