#pragma once

// The column whose orbit the explorer's orbit panel shows, the same in the window and on the page:
// a click without a drag pins a column, keys move the pin, and while nothing is pinned the panel
// follows the pointer. A column is an index into the picture's columns; kNoColumn is none.
constexpr int kNoColumn = -1;

// The pinned column when there is one, else the column under the pointer (kNoColumn when the
// pointer is off the picture).
int OrbitColumn(int pinned, int pointer);

// The pin moved by `by` columns, kept inside a picture `width` columns wide. With nothing pinned a
// move starts from the column under the pointer, or from the middle column when that is none too,
// so that a key alone pins a column.
int MovedPin(int pinned, int pointer, int by, int width);
