// vestara import-sync: tracks a sync editor saved (its XML project, or a
// .track file) written into a show's script as track curves.
#pragma once

#include <string>

// Exit status: 0 written, 1 a problem with the file or the show.
int runImportSync(const std::string& file, const std::string& show);
