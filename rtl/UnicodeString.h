// UnicodeString: UTF-16 text, as the user interface carries it.
#pragma once
#include <string>

using UnicodeString = std::u16string;
