// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class TextArea;

// Screen readers see a text area through an accessible interface of its own: its text, caret,
// selection, character extents and edits. Installed once for the whole program.
void InstallTextAreaAccessibility();

// What a text area tells screen readers as it changes. Each costs nothing while no screen
// reader listens.
void AnnounceTextChange(TextArea *area, qsizetype position, qsizetype removed, qsizetype added);
void AnnounceCaret(TextArea *area);
void AnnounceSelection(TextArea *area);
