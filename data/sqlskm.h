#pragma once

// Names of the kind of save, passed to the save operations, which ignore them.
class sqlskm {
public:
    static constexpr const char* insert = "insert";
    static constexpr const char* update = "update";
    static constexpr const char* select = "select";
    static constexpr const char* delete_ = "delete";
};
