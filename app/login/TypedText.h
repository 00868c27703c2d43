// The check of texts typed into the user database's dialogs: names and descriptions are kept in Shift_JIS.
#pragma once
#include <initializer_list>

class QString;

// False, after a message box naming the first character without a Shift_JIS form, when any text has one.
bool TypedTextFits(std::initializer_list<QString> texts);
