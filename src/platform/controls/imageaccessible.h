// SPDX-License-Identifier: MIT
#pragma once

// Makes the picture areas known to assistive technologies as images, with the description
// TImage keeps (picturedescription.h). Called once at start-up, by TApplication; safe to call
// again.
void RegisterImageAccessible();
