#ifndef GUI_BUTTON_ROW_H
#define GUI_BUTTON_ROW_H

// The windows right-align their buttons by formulas made for narrow captions; with a wide face the
// leftmost button would start outside the window or over the widget beside it. The whole row then
// moves right by one amount, keeping its gaps, and the window grows with it.

/// The left edge no button of a window starts before.
#define BUTTON_ROW_MIN_X 5

/// How far to move a row of `n` buttons, placed by their formulas at `xs`, so that none starts left
/// of `min_x`: 0 when the leftmost already starts there or further right.
inline int button_row_shift(const int* xs, int n, int min_x)
{
    int left = min_x;
    for (int i = 0; i < n; i++)
        if (xs[i] < left)
            left = xs[i];
    return min_x - left;
}

#endif
