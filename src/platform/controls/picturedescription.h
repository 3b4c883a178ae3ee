// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TPicture;

// What the picture area tells assistive technologies: it is an image, and its description says
// what it shows: that there is no picture, or the file's name and the picture's size in pixels.
QString PictureDescription(const TPicture &picture);
