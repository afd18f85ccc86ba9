#pragma once
// The editor's pictures, built into the program as Qt resources (no icon theme needed): the
// image list il1 of 28 pictures, the pictures of the commands added beside it, and the program
// icon. All are SVG, drawn sharp at any size and screen scale; the 16 x 16 design size is the
// one menus and the toolbar ask for.

#include <QIcon>
#include <QPixmap>

// How many pictures the image list il1 holds (indexes 0 to 27).
constexpr int kImageListCount = 28;

// The picture at index of il1; a null icon for an index outside 0..27.
QIcon ImageListIcon(int index);

// A picture of a command that the image list has none for, by its name: "undo-change" and
// "redo-change" (document undo and redo). A null icon for any other name.
QIcon CommandIcon(const char* name);

// The program icon.
QIcon ProgramIcon();

// The program icon as one picture of size x size pixels at the screen's scale (a picture of
// size x size device-independent pixels with devicePixelRatio pixels each).
QPixmap ProgramPicture(int size, qreal devicePixelRatio = 1.0);
