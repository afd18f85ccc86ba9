#pragma once
// The editor's pictures, built into the program as Qt resources (no icon theme needed): the
// image list il1 of 28 pictures of 16 x 16 pixels, and the program icon.

#include <QIcon>
#include <QPixmap>

// How many pictures the image list il1 holds (indexes 0 to 27).
constexpr int kImageListCount = 28;

// The picture at index of il1; a null icon for an index outside 0..27.
QIcon ImageListIcon(int index);

// The program icon, with every size it is drawn at (16 to 256 pixels).
QIcon ProgramIcon();

// The program icon as one picture of size x size pixels (scaled down from the next larger
// drawn size when size is not one of them).
QPixmap ProgramPicture(int size);
