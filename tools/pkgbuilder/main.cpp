// pkgbuilder: builds the table package "pkg.data" from a folder (or a list) of JSON files.
//
//   pkgbuilder --version N --out FILE ENTRY_DIR_OR_FILE...
//
// Every "<name>.json" becomes the entry <name> ("Cards2_3.json" -> "Cards2_3"); folders are
// read one level deep. Entries are stored with "verjsons" (and any "verjsons_*") first, then
// the rest sorted by name, byte by byte, so the same files always give the same package and the
// version list is known before the entries it filters. Every file must be JSON (a "verjsons"
// entry must also have the version-list shape); one bad file fails the build and names the file.
// The output is written atomically: a failed build leaves the old package in place.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/PkgDataList.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: pkgbuilder --version N --out FILE ENTRY_DIR_OR_FILE...\n"
    "  Builds the LZMA-wrapped table package from <name>.json files (folders one level deep).\n"
    "  Order: \"verjsons\" first, then the other entries sorted by name.\n";

struct Options {
    int version = 0;
    bool haveVersion = false;
    fs::path out;
    std::vector<fs::path> inputs;
};

int Fail(const std::string& message) {
    engine::Log::Error("pkgbuilder: " + message);
    return 1;
}

bool ParseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// 0 to go on, else the exit code.
int ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return -1;
        }
        if (arg == "--version" || arg == "--out") {
            if (i + 1 >= argc) {
                std::cerr << "pkgbuilder: " << arg << " needs a value\n" << kUsage;
                return 2;
            }
            std::string_view value = argv[++i];
            if (arg == "--out") {
                options.out = fs::path(std::string(value));
            } else if (!ParseInt(value, options.version)) {
                std::cerr << "pkgbuilder: --version needs an integer, got \"" << value << "\"\n";
                return 2;
            } else {
                options.haveVersion = true;
            }
        } else if (arg.starts_with("--")) {
            std::cerr << "pkgbuilder: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            options.inputs.emplace_back(std::string(arg));
        }
    }
    if (!options.haveVersion || options.out.empty() || options.inputs.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    return 0;
}

bool IsJsonFile(const fs::path& path) { return path.extension() == ".json"; }

// Entry name -> its file.
int CollectFiles(const std::vector<fs::path>& inputs, std::map<std::string, fs::path>& files) {
    auto add = [&](const fs::path& file) -> int {
        const std::string name = file.stem().string();
        auto [it, added] = files.emplace(name, file);
        if (!added) {
            return Fail("entry \"" + name + "\" comes from two files: " + it->second.string() + " and " +
                        file.string());
        }
        return 0;
    };
    for (const auto& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const auto& item : fs::directory_iterator(input, ec)) {
                if (IsJsonFile(item.path()) && item.is_regular_file(ec)) found.push_back(item.path());
            }
            if (ec) return Fail("cannot list " + input.string() + ": " + ec.message());
            std::sort(found.begin(), found.end());
            for (const auto& file : found) {
                if (int rc = add(file)) return rc;
            }
        } else if (fs::is_regular_file(input, ec)) {
            if (!IsJsonFile(input)) return Fail(input.string() + " is not a .json file");
            if (int rc = add(input)) return rc;
        } else {
            return Fail(input.string() + " is neither a file nor a folder");
        }
    }
    if (files.empty()) return Fail("no .json files found");
    return 0;
}

int ReadEntries(const std::map<std::string, fs::path>& files, std::vector<JsonPackage::Entry>& entries) {
    for (const auto& [name, file] : files) {
        auto read = engine::FileIO::ReadText(file);  // drops a UTF-8 byte-order mark
        if (!read) return Fail("cannot read " + file.string() + ": " + read.error);
        try {
            const auto json = nlohmann::json::parse(read.value);
            if (JsonPackage::EntryBase(name) == "verjsons") {
                std::string why;
                if (!PkgDataList::FromJson(json, &why)) {
                    return Fail(file.string() + ": not a version list: " + why);
                }
            }
        } catch (const nlohmann::json::exception& e) {
            return Fail(file.string() + ": not valid JSON: " + e.what());
        }
        entries.emplace_back(name, std::move(read.value));
    }
    // The map is sorted by name already; move the version lists to the front, keeping order.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const JsonPackage::Entry& e) { return JsonPackage::EntryBase(e.first) == "verjsons"; });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int rc = ParseArgs(argc, argv, options)) return rc < 0 ? 0 : rc;

    std::map<std::string, fs::path> files;
    if (int rc = CollectFiles(options.inputs, files)) return rc;
    std::vector<JsonPackage::Entry> entries;
    if (int rc = ReadEntries(files, entries)) return rc;

    std::string why;
    auto container = JsonPackage::Build(options.version, entries, &why);
    if (!container) return Fail("cannot build the package: " + why);
    auto compressed = LZMA4::Compress(std::span<const std::uint8_t>(*container), &why);
    if (!compressed) return Fail("cannot compress the package: " + why);
    // Read it back the way the game does before it replaces anything.
    auto check = JsonPackage::ReadPackage(std::span<const std::uint8_t>(*compressed), &why);
    if (!check || check->pkgver != options.version || check->list.size() != entries.size()) {
        return Fail("the package does not read back: " + why);
    }
    if (!engine::FileIO::WriteBytesAtomic(options.out, *compressed, &why)) {
        return Fail("cannot write " + options.out.string() + ": " + why);
    }
    engine::Log::Info("pkgbuilder: wrote " + options.out.string() + " (version " + std::to_string(options.version) +
                      ", " + std::to_string(entries.size()) + " entries, " + std::to_string(container->size()) +
                      " -> " + std::to_string(compressed->size()) + " bytes)");
    return EXIT_SUCCESS;
}
