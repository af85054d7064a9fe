/*
 * Gender values backed by int; a zero-initialised one reads as None.
 */
#pragma once

enum class EGender : int { None = 0, Man = 1, Woman = 2 };
