#include "app/run/RecordDump.h"

#include <nlohmann/json.hpp>

#include "data/tbl_db.h"
#include "engine/system/FileIO.h"

std::string RecordDump::Text() {
    // nlohmann::json keeps its members sorted, whatever order the record wrote them in.
    nlohmann::json dump = nlohmann::json::object();
    for (const char* type : {"user", "userdata"}) {
        const std::string text = tbl_db::read(type);
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            dump[type] = nullptr;
            continue;
        }
        // The account's password is a secret and its id is drawn fresh for each install: the dump
        // says only whether there is one.
        for (const char* member : {"pwd", "uid"})
            if (auto found = parsed.find(member);
                found != parsed.end() && found->is_string() && !found->get<std::string>().empty())
                *found = "(set)";
        dump[type] = std::move(parsed);
    }
    return dump.dump(2) + "\n";
}

bool RecordDump::Write(const std::filesystem::path& file, std::string* error) {
    return engine::FileIO::WriteTextAtomic(file, Text(), error);
}
