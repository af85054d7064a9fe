/*
 * Turns a value into text with CFunc::ObjToStr, pairs it with a fixed colour tag and passes both
 * to Write, which closes the tag and logs. The public methods differ only in their colour. They
 * accept what ObjToStr accepts: JSON, strings and arithmetic types; a null value leaves the tags
 * empty.
 */
#pragma once

#include <string>
#include <string_view>

#include "core/CFunc.h"
#include "engine/system/Log.h"

// Info entries wrapped in a rich-text colour tag, so that the traces of one area stand out.
class ColorDebug {
public:
    template <typename T>
    static void LogByRed(const T& content) { Write("<color=#FF0000>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByGreen(const T& content) { Write("<color=#00FF1E>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByOrange(const T& content) { Write("<color=#FFAC00>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByBlue(const T& content) { Write("<color=#004DFF>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByPurple(const T& content) { Write("<color=#FF00EB>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByGray(const T& content) { Write("<color=#797979>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogBySkyBlue(const T& content) { Write("<color=#48E5D9>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByPick(const T& content) { Write("<color=#F387C9>", CFunc::ObjToStr(content)); }
    template <typename T>
    static void LogByWhite(const T& content) { Write("<color=#FFFFFF>", CFunc::ObjToStr(content)); }

private:
    // openTag must be one complete opening colour tag, since exactly one closing tag is added
    // after the text.
    static void Write(std::string_view openTag, const std::string& text);
};
