/*
 * Joins opening tag, text and closing tag into one string and logs it as a single Info entry.
 */
#include "core/ColorDebug.h"

void ColorDebug::Write(std::string_view openTag, const std::string& text) {
    std::string line(openTag);
    line += text;
    line += "</color>";
    engine::Log::Info(line);
}
