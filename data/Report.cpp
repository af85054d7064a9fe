/*
 * Ties the JSON names of a report to its members in one table, which RecordFields walks in this
 * order to write and looks up by name to read.
 */
#include "data/Report.h"

const RecordFields<Report>& Report::Fields() {
    // Built on the first call and then shared; C++ runs this initialisation once even when threads
    // meet here.
    static const RecordFields<Report> fields = RecordFields<Report>()
                                                   .Add("completeTemplates", &Report::completeTemplates)
                                                   .Add("processingTemplates", &Report::processingTemplates)
                                                   .Add("likeTemplates", &Report::likeTemplates)
                                                   .Add("themeTemplates", &Report::themeTemplates)
                                                   .Add("times", &Report::times)
                                                   .Add("month", &Report::month)
                                                   .Add("year", &Report::year)
                                                   .Add("title", &Report::title);
    return fields;
}
