// TColor: the class library's 32-bit colour value (red in the low byte, blue in the high byte of the low
// three bytes; system colours have the high byte 0xFF) and the named colours the system stores and draws.
#pragma once
#include <cstdint>

using TColor = int32_t;

// No colour chosen.
constexpr TColor clNone = 0x1FFFFFFF;
// The value the class library uses for "the default colour" of a control.
constexpr TColor clDefault = 0x20000000;

// Plain colours (0x00BBGGRR).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// System colours: 0xFF000000 plus the index of the system colour; the window layer resolves them.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// A colour from its red, green and blue parts.
constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The plain 0x00BBGGRR value of a colour: system colours are resolved to the fixed values the system's
// windows draw with (the standard desktop scheme), so drawings look the same on every machine.
constexpr TColor ColorToRGB(TColor c) {
    if ((static_cast<uint32_t>(c) & 0xFF000000u) != 0xFF000000u) return c;
    switch (c & 0xFF) {
        case 0: return RGB(200, 200, 200);
        case 1: return RGB(0, 0, 0);
        case 2: return RGB(153, 180, 209);
        case 3: return RGB(191, 205, 219);
        case 4: return RGB(240, 240, 240);
        case 5: return RGB(255, 255, 255);
        case 6: return RGB(100, 100, 100);
        case 7: return RGB(0, 0, 0);
        case 8: return RGB(0, 0, 0);
        case 9: return RGB(0, 0, 0);
        case 10: return RGB(180, 180, 180);
        case 11: return RGB(244, 247, 252);
        case 12: return RGB(171, 171, 171);
        case 13: return RGB(0, 120, 215);
        case 14: return RGB(255, 255, 255);
        case 15: return RGB(240, 240, 240);
        case 16: return RGB(160, 160, 160);
        case 17: return RGB(109, 109, 109);
        case 18: return RGB(0, 0, 0);
        case 19: return RGB(0, 0, 0);
        case 20: return RGB(255, 255, 255);
        case 21: return RGB(105, 105, 105);
        case 22: return RGB(227, 227, 227);
        case 23: return RGB(0, 0, 0);
        case 24: return RGB(255, 255, 225);
        default: return RGB(0, 0, 0);
    }
}
