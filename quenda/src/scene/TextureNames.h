#pragma once

#include <map>
#include <string>

class CXXfs;

namespace quenda {

// Finds the file of a texture that a model names, as artists and old games
// write those names. The first of these that exists wins, each looked for in
// the archive and on disk: the name as written, from the show's root; the
// name relative to the model's folder, with the folders it carries; the bare
// file name in the model's folder; then each of those with .tga, .jpg and
// .png in place of the written extension, or added to a name without one.
// Empty when none exists.
std::string findTexture(CXXfs& files, const std::string& written, const std::string& modelPath);

// The surface textures that a skin file beside the model names (lines of
// "surface,path"), by surface name in lower case: <model>_default.skin, else
// the first other <model>_*.skin. Empty when there is none.
std::map<std::string, std::string> readSkinFile(CXXfs& files, const std::string& modelPath);

std::string lowerCase(std::string text);

}  // namespace quenda
