// TCardPrPlan: where the cards of a card print fall on the sheets. Each sheet holds SplitX places across
// and SplitY down, filled row by row from the left; the first SkipNum places of the print stay empty (a
// sheet of labels already partly used) and each card fills RepeatNum places in a row.
#pragma once

struct TCardPrPlan {
    int SplitX = 1, SplitY = 1, SkipNum = 0, RepeatNum = 1;
    int Cards = 0;  // cards to print

    // Places to fill: the skipped ones and every card's copies. Both counts are held at INT_MAX.
    int PlaceCount() const;
    int PlacesPerPage() const;
    // Sheets the print takes (places per page below 1 count as 1).
    int PageCount() const;
    // The card (from 1) printed at place p (from 1); 0 for a skipped place.
    int CardAt(int p) const;
    // The last page a print from fromPage to toPage reaches: toPage when it is 1 or more and not beyond
    // the page count, else the page count.
    int LastPage(int toPage) const;
};
