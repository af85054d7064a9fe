#pragma once

#include <map>
#include <string>
#include <vector>

// A parsed table package: its version and its named JSON texts.
struct PkgInfo {
    int pkgver = 0;                          // the package version
    int size = 0;                            // the number of entries
    std::vector<std::string> list;           // entry names in stored order
    std::map<std::string, std::string> data; // entry name -> its JSON text
};
