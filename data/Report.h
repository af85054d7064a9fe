#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// A report record; nothing makes or reads one.
class Report {
public:
    std::vector<int> completeTemplates;
    std::vector<int> processingTemplates;
    std::vector<int> likeTemplates;
    std::vector<int> themeTemplates;
    float times = 0.0f;
    std::string month;
    std::string year;
    std::string title;

    static const RecordFields<Report>& Fields();
};
