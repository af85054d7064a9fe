/*
 * Lists the JSON keys for a restaurant's stations, two levels deep. The stationData list leads
 * from the restaurant's table to the one for a single station.
 */
#include "data/SceneStation.h"

// needTime is kept as text, so a value such as "2.5" reaches its readers unconverted and
// unchecked.
const RecordFields<StationData>& StationData::Fields() {
    static const RecordFields<StationData> fields = RecordFields<StationData>()
                                                        .Add("id", &StationData::id)
                                                        .Add("name", &StationData::name)
                                                        .Add("needTime", &StationData::needTime)
                                                        .Add("targetBuild", &StationData::targetBuild);
    return fields;
}

const RecordFields<SceneStation>& SceneStation::Fields() {
    static const RecordFields<SceneStation> fields = RecordFields<SceneStation>()
                                                         .Add("sceneName", &SceneStation::sceneName)
                                                         .Add("sceneId", &SceneStation::sceneId)
                                                         .Add("stationData", &SceneStation::stationData);
    return fields;
}
