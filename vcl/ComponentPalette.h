// The component palette of a form designer: the pages on which component classes are registered by name.
// The program registers nothing; component units offer a Register routine for a designer's use.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

// Puts the classes on the palette page (a class already on the page stays once).
void RegisterComponents(const AnsiString& page, const std::vector<AnsiString>& classNames);
// The classes registered on a page, in the order of registration.
std::vector<AnsiString> PaletteComponents(const AnsiString& page);
