#pragma once

#include <memory>
#include <string>

#include "resources/XMusicPlayer.h"
#include "resources/XResource.h"

// The show's music, read from the file its FileName names. The player starts
// it before the first frame, moves it when the show is moved and stops it
// after the last frame; an effect that holds it starts it as well.
class XSoundTrackResource : public XResource {
public:
    XSoundTrackResource() : XResource(XRES_SOUNDTRACK) {}

    std::string getTypeString() override { return "SOUNDTRACK"; }
    // Starts the music, as play().
    void draw() override { play(); }
    void unLoadResource() override;
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    // A new player for the file `path`, used as given.
    void loadSoundTrack(const std::string& path);
    // Without a player these do nothing.
    void play();
    void stop();
    void pause();
    void setTime(float seconds);

    const std::string& getFileName() const { return fileName_; }
    bool isPlaying() const { return playing_; }
    XMusicPlayer* getPlayer() const { return player_.get(); }

private:
    std::unique_ptr<XMusicPlayer> player_;
    std::string fileName_;
    bool playing_ = false;
};
