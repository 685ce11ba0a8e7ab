#pragma once

// The leak-sanitizer suppressions of tools/lsan.supp (third-party libraries
// only): the file, for the programs the tests start.
const char* leakSuppressionsFile();
