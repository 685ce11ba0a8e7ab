#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "quenda/Platform.h"

class CQuenda;
class XmlNode;

// The music's tempo as the show gives it (the Music element), over what is
// found in the music; a field of 0 is not given.
struct XMusicTempo {
    float bpm = 0;        // beats a minute
    float firstBeat = 0;  // seconds
    int rowsPerBeat = 0;
    int rowsPerBar = 0;
    bool given() const { return bpm > 0 || rowsPerBeat > 0 || rowsPerBar > 0; }
};

// Screen and engine settings, read from options.xml and applied once by
// SetXOptions. Hosts may change the public fields in between.
class XOptions {
public:
    XOptions() = default;
    virtual ~XOptions() = default;

    CQuenda* quenda = nullptr;  // not owned
    bool antialiasing = true;
    bool bilinealFiltering = true;
    bool fullScreen = false;
    int width = 800;
    int height = 600;
    uint32_t clearColor = 0x1F1F1F;
    std::string packFile;
    int heapSize = 52428800;
    int fileCacheSize = 1048576;
    int objectSetting = 50000;
    int octreeSetting = 50000;
    std::string title = "KALDER Vestara";
    HWND window = nullptr;
    uint32_t layer3D = 0;
    bool ownWindow = true;
    XMusicTempo musicTempo;

    // Render into the given window instead of opening one; full screen is
    // then ignored.
    void SetWindowHandle(HWND handle);
    // Registers SCREEN_WIDTH and SCREEN_HEIGHT, initialises the engine and
    // opens the graphics mode.
    void SetXOptions(HINSTANCE instance, int showCommand);
    // Writes the options document (the packed file name is not written).
    void saveXML(std::ostream& os) const;
    // Copies what the options document says (its root or any node above its
    // Options element) into the fields; elements it does not have leave them.
    // A child that is no element ends the process through the engine.
    void readOptions(XmlNode* document);
    // Registers SCREEN_WIDTH and SCREEN_HEIGHT as constants (again, after
    // the constants were unloaded).
    void registerScreenConstants() const;
};
