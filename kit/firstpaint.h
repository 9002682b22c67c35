#pragma once

class QWidget;

namespace zunpo {

// The benchmark's stopwatch: with ZUNPO_REPORT_FIRST_PAINT set, the window
// prints the monotonic clock once, when it is first painted. Unset, nothing is made.
void reportFirstPaint(QWidget& window);

} // namespace zunpo
