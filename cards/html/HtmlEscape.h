// The escapes of the HTML page writer's attributes: attribute values and style values in the writer's
// single-quoted attributes, and picture file names as relative URLs. Element text goes through
// HtmlEscape (rtl/HtmlEscape.h). Shift_JIS in and out, stepped as HtmlEscape steps: a double-byte
// character passes whole, a lead byte that forms no character is dropped.
#pragma once
#include "rtl/AnsiString.h"

namespace HtmlPage {
// A value inside a single- or double-quoted attribute: HtmlEscape's attribute form.
AnsiString AttrEscape(const AnsiString& text);
// A font name inside a style attribute: the attribute escape, and in addition ";", "{", "}", "\" and both
// quotes removed, so that the name cannot end its declaration or add another.
AnsiString CssName(const AnsiString& text);
// A file name (no folder) as a relative URL in an attribute: "%", "#", "?" and bytes below 0x21 are
// percent-encoded, then the attribute escape; ":" is encoded too, so the name never reads as a scheme.
AnsiString UrlName(const AnsiString& name);
}  // namespace HtmlPage
