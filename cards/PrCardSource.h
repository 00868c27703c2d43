// TPrCardSource: what a card printer asks of the window whose cards it prints. The window steps through
// the cards to print (from the card shown when printing began), and gives the card box whose controls are
// drawn (for the record card a fresh, unscrolled box it builds for the print), its result grid (the grid
// printer's target, which gives the screen resolution) and its font.
#pragma once

class TFont;
class TQvCardBox;
class TStringGridEx;

class TPrCardSource {
public:
    virtual ~TPrCardSource() = default;
    // Cards to print.
    virtual int GetPrCardCount() = 0;
    // Back to the first card to print; true when there is one.
    virtual bool RewindPrCard() = 0;
    // Moves n cards forward (back when negative); the cards really moved.
    virtual int MovePrCard(int n) = 0;
    // The card box printed; null when there is none.
    virtual TQvCardBox* PrCardBox() = 0;
    // The window's result grid; null when none is bound.
    virtual TStringGridEx* PrGrid() = 0;
};
