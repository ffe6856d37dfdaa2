// SPDX-License-Identifier: GPL-3.0-or-later
// What a failed read or write of a file means for the user: the system's own
// reason ("No space left on device") and what they can do about it. Empty for a
// failure that is no fault of the disk (a missing file, a foreign format).
#pragma once

#include "values/status.h"

#include <QString>

namespace panelry {

// The system's reason, e.g. "No space left on device"; empty when none is known.
QString faultReason(const Status& status);

// What to do about it: "The disk is full: free some space on it, then try again."
QString faultRemedy(const Status& status);

// One or two sentences: the reason and what to do, e.g. "No space left on
// device. The disk is full: free some space on it, then try again."
QString faultAdvice(const Status& status);

} // namespace panelry
