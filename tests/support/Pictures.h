#pragma once

#include <string>

// Expects the picture at `drawnPath` to be the committed one at
// `committedPath`, allowing for the little that drivers draw differently;
// `what` names the drawing in the failure.
void expectSamePicture(const std::string& committedPath, const std::string& drawnPath, const std::string& what);
