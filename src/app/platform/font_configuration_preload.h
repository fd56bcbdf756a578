#pragma once

namespace kinlark {

// On Linux, reading the system's font configuration (fontconfig parses dozens of XML files) is
// the largest single step of a Qt program's start-up, and Qt does it on the UI thread when the
// first text is measured. `startPreloadingFontConfiguration` begins it on a thread of its own
// before the application object exists; `waitForFontConfiguration`, called before the first
// text is measured, lets Qt find it loaded. Text measured before the wait is still correct: Qt
// then loads a configuration of its own, and the start-up is merely no faster.
void startPreloadingFontConfiguration();
void waitForFontConfiguration();

} // namespace kinlark
