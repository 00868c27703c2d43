// Writing card layout lines and the codes of frame flags and descriptor show modes.
#include "cards/core/CardLayoutText.h"

#include "recfile/values/CardEscape.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace {
// True when text ends in a double-byte character, stepping from its start.
bool EndsInDoubleByte(const AnsiString& text) {
    // A trailing byte can have the value of a single-byte character, so the last byte alone cannot
    // tell and the walk starts at the front. n keeps the length of the last character; for empty
    // text it stays 0 and the answer is false.
    const char* p = text.c_str();
    const char* end = p + text.Length();
    int n = 0;
    for (; p < end; p += n) n = MbcsCharLen(p, end);
    return n == 2;
}

// The show-mode bit of each mode; 0 for cmText and cmChart, which have none.
int ModeBit(TCMShowMode mode) {
    switch (mode) {
        case cmBarcode: return 0x10;
        case cmImage: return 0x20;
        case cmButton: return 0x40;
        case cmGrid: return 0x80;
        case cmTransparent: return 0x100;
        case cmBalloon: return 0x400;
        case cmCheckBox: return 0x800;
        case cmDropList: return 0x20000;
        case cmSumFrame: return 0x40000;
        case cmExpandFrame: return 0x80000;
        case cmGraphFrame: return 0x100000;
        case cmListBox: return 0x200000;
        default: return 0;
    }
}
}  // namespace

AnsiString CardLayoutLineText(const TCardLineValues& v) {
    // Only the text is escaped; Kind and Font are written as they are.
    const AnsiString text = CardEscapeStr(v.Text);
    AnsiString line = CFormat("%s|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d", v.Kind.c_str(), v.Left, v.Top, v.Width, v.Height,
                              v.Font.c_str(), text.c_str(), v.Flags, v.Color, v.X, v.Y);
    // A Z of 0 is left out, so the line has eleven fields, or twelve with Z.
    if (v.Z != 0) line += CFormat("|%d", v.Z);
    return line;
}

// Left alignment has no bit of its own: neither Centre nor Right set means left.
int CardEditFlagsOf(bool border, TCardAlign align) {
    int flags = border ? CardFrameFlags::Border : 0;
    if (align == caCentre) flags |= CardFrameFlags::Centre;
    else if (align == caRight) flags |= CardFrameFlags::Right;
    return flags;
}

int CardFrameFlagsOf(bool border, TCardAlign align, TCMShowMode mode, TQvBalloon::TBody body, bool htmlEscape) {
    int flags = CardEditFlagsOf(border, align) | ModeBit(mode);
    // The body shape is written for every mode, not just for balloons.
    flags |= body == TQvBalloon::bdEllipse ? CardFrameFlags::BodyEllipse
             : body == TQvBalloon::bdRectangle ? CardFrameFlags::BodyRect
                                              : CardFrameFlags::BodyRoundRect;
    // The bit marks the exception, so flags without it mean that escaping is on.
    if (!htmlEscape) flags |= CardFrameFlags::NoHtmlEscape;
    return flags;
}

TQvBalloon::TBody CardBodyOfFlags(int flags) {
    // After the shift 3 is an ellipse and 2 a rectangle; any other value, also that of flags
    // without body bits, falls back to the round rectangle.
    const int body = (flags & CardFrameFlags::BodyMask) >> 12;
    return body == 3 ? TQvBalloon::bdEllipse : body == 2 ? TQvBalloon::bdRectangle : TQvBalloon::bdRoundRect;
}

TCMShowMode CardShowModeOfFlags(int flags) {
    // Builds a minimal Memo line so that the line reader's own ShowMode decodes the flags and the
    // rules stay in one place.
    TCardLayoutLine line;
    line.Kind = "Memo";
    line.HasFlags = true;
    line.Flags = flags;
    return line.ShowMode();
}

// A balloon takes three codes, one per body, so the modes from cmCheckBox on are written one
// higher than their enum value. Both directions rely on the order of the enum. Modes without a
// code give 0, which CardModeOfKindCode refuses.
int CardKindCodeOf(TCMShowMode mode, TQvBalloon::TBody body) {
    if (mode >= cmBarcode && mode <= cmTransparent) return static_cast<int>(mode);
    if (mode == cmBalloon) return body == TQvBalloon::bdEllipse ? 8 : body == TQvBalloon::bdRectangle ? 7 : 6;
    if (mode >= cmCheckBox && mode <= cmListBox) return static_cast<int>(mode) + 1;
    return 0;
}

// body is set only for the balloon codes 6 to 8, and an unknown code leaves both outputs as they
// were. Code 9 gives the mode with enum value 8, undoing the shift of CardKindCodeOf.
bool CardModeOfKindCode(int code, TCMShowMode& mode, TQvBalloon::TBody& body) {
    if (code >= 1 && code <= 5) {
        mode = static_cast<TCMShowMode>(code);
    } else if (code >= 6 && code <= 8) {
        mode = cmBalloon;
        body = code == 8 ? TQvBalloon::bdEllipse : code == 7 ? TQvBalloon::bdRectangle : TQvBalloon::bdRoundRect;
    } else if (code >= 9 && code <= 14) {
        mode = static_cast<TCMShowMode>(code - 1);
    } else {
        return false;
    }
    return true;
}

// Returns false without touching out unless the line reads as a Memo.
bool ExchCardLineText(const AnsiString& line, const AnsiString& text, AnsiString& out) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read) || read.Kind != "Memo") return false;
    const AnsiString escaped = CardEscapeStr(text);
    AnsiString rebuilt = read.Fields[0];
    // Field 6 is the text, counting Kind as 0 as CardLayoutLineText writes it; the other fields go
    // back as they were read.
    for (size_t i = 1; i < read.Fields.size(); ++i) rebuilt += "|" + (i == 6 ? escaped : read.Fields[i]);
    // Last on the line, the text field would be dropped by the reading when it is empty or ends in a
    // double-byte character, and the line would lose its frame: a closing "|" keeps it.
    if (read.Fields.size() == 7 && (escaped.IsEmpty() || EndsInDoubleByte(escaped))) rebuilt += "|";
    out = rebuilt;
    return true;
}
