// vestara edit: the studio, a timeline editor that plays the show while its
// author places, times and shapes it.
#pragma once

#include <string>

#include "Studio.h"

// Exit status: 0 closed, 1 the show could not be opened.
int runEdit(StudioOptions options);
