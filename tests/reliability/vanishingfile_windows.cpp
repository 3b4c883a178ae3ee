// SPDX-License-Identifier: MIT
#include "vanishingfile.h"

// Nothing can be armed: no file ever vanishes, and a test that arms one anyway sees that.
namespace VanishingFile {

bool available()
{
    return false;
}

void arm(const QString &, Replacement) {}

bool vanished()
{
    return false;
}

void disarm() {}

} // namespace VanishingFile
