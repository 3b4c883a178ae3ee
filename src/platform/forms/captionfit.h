// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// A form's controls keep the sizes its description gives them, whatever font the desktop uses.
// Where a caption of a button or label that follows the form's font would not fit inside its
// control (the room the style asks for around it included), the form's font is made smaller,
// half a point at a time, until every caption fits. Controls with a font of their own keep it.
// Returns whether the form's font was changed.
bool FitCaptions(QWidget *form);
