// SPDX-License-Identifier: MIT
#pragma once

// Screen readers see a text area through an accessible interface of its own: its text, caret,
// selection, character extents and edits (see textannounce.h). Installed once for the program.
void installTextAreaAccessibility();
