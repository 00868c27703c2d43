// The escapes of the HTML page writer: element text (html_escape), attribute values and style values in
// the writer's single-quoted attributes, and picture file names as relative URLs. Shift_JIS in and out;
// a double-byte character always passes whole.
#pragma once
#include "rtl/AnsiString.h"

namespace HtmlPage {
// Element text: LF becomes "<br>", CR is dropped, a blank after a blank becomes "&nbsp;", "&", "<" and ">"
// become entities; every other byte is copied (quotes too). A lead byte at the very end is dropped.
AnsiString html_escape(const AnsiString& text);
// A value inside a single- or double-quoted attribute: "&", "<", ">", both quotes as entities; control
// bytes dropped (a line break would end a CSS value early).
AnsiString AttrEscape(const AnsiString& text);
// A font name inside a style attribute: the attribute escape, and in addition ";", "{", "}", "\" and both
// quotes removed, so that the name cannot end its declaration or add another.
AnsiString CssName(const AnsiString& text);
// A file name (no folder) as a relative URL in an attribute: "%", "#", "?" and bytes below 0x21 are
// percent-encoded, then the attribute escape; ":" is encoded too, so the name never reads as a scheme.
AnsiString UrlName(const AnsiString& name);
}  // namespace HtmlPage
