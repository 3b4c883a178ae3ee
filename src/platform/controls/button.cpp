// SPDX-License-Identifier: MIT
#include "button.h"

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    // No button answers Enter or Esc for the whole window.
    setAutoDefault(false);
    setDefault(false);
}
