// What the studio's panels share: the playhead, the view of the timeline,
// what is selected, and what the last action had to say.
#pragma once

#include <string>

class XProblemList;

struct StudioState {
    float playhead = 0.0f;
    bool playing = false;
    bool seeked = true;   // the playhead jumped: the picture is caught up anew
    bool redraw = true;   // something shown changed: the frame is drawn again
    // While the show plays, the interface is drawn again only now and then:
    // the picture and the playhead are put over it every frame.
    bool playheadApart = false;
    float end = 0.0f;     // the show's end
    float length = 0.0f;  // what the timeline spans: the show, or its music when that goes on longer
    bool loop = false;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;

    float pixelsPerSecond = 0.0f;  // the timeline's zoom
    bool zoomed = false;           // the user chose a zoom; until then the whole show fits
    float scroll = 0.0f;           // the time at its left edge

    int layer = -1;  // the selected interval, by written layer and place
    int interval = -1;
    std::string curve;   // the curve shown in the curve panel
    std::string effect;  // the effect whose fields the inspector shows

    std::string message;  // the last refusal or result, shown in the status line
    // The problems shown, as Studio::problems() chooses them; set each frame.
    const XProblemList* problems = nullptr;
};
