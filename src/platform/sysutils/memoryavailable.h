// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// Whether `bytes` of memory could be had at this moment, as one block: asked of the system and
// given back at once, untouched, so that it costs no more than the asking, whatever the size.
bool memoryAvailable(qint64 bytes);
