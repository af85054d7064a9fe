#include "data/FCMData.h"

const RecordFields<FCMData>& FCMData::Fields() {
    static const RecordFields<FCMData> fields = RecordFields<FCMData>()
                                                    .Add("uAge", &FCMData::uAge)
                                                    .Add("Sec", &FCMData::Sec)
                                                    .Add("mCost", &FCMData::mCost)
                                                    .Add("idCard", &FCMData::idCard)
                                                    .Add("fcmPI", &FCMData::fcmPI)
                                                    .Add("aDult", &FCMData::aDult);
    return fields;
}
