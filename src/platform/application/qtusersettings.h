// SPDX-License-Identifier: MIT
#pragma once

// Qt's widget dialogs remember things in the user's Qt settings file (the colour dialog its custom
// colours, the file dialog its history). The program keeps nothing between runs, so from the first
// call on, Qt's per-user settings point at a place where no file can ever be created: reads find
// nothing and writes fail quietly. Safe to call any number of times.
void SuppressQtUserSettings();
