/*
 * Plays the show's music by handing the work to a player object that a load creates for the
 * engine. playing_ records whether the music was started and not since stopped or paused, and
 * setTime passes it on to the player. Until a load has made a player, and after unloading, the
 * controls do nothing.
 */
#include "resources/XSoundTrackResource.h"

#include <cstdio>

#include "quenda/Report.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("SoundTrack", createProduct<XResource, XSoundTrackResource>);
}

void XSoundTrackResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    loadSoundTrack(basePath + fileName_);
}

void XSoundTrackResource::saveXML(std::ostream& os) {
    writeOpen(os, "SoundTrack");
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    writeClose(os, "SoundTrack");
}

void XSoundTrackResource::loadSoundTrack(const std::string& path) {
    if (!getQuenda()) {
        quenda::reportf("AUDIO", "cannot load \"%s\": the soundtrack has no engine", path.c_str());
        return;
    }
    if (player_) player_->release();
    player_ = std::make_unique<XMusicPlayer>(getQuenda());
    playing_ = false;
    player_->load(path);
}

void XSoundTrackResource::play() {
    // draw comes here too, so an effect that holds the music may call this again and again; the
    // flag lets just the first call start the player.
    if (!player_ || playing_) return;
    player_->play();
    playing_ = true;
}

void XSoundTrackResource::stop() {
    if (!player_) return;
    player_->stop();
    playing_ = false;
}

void XSoundTrackResource::pause() {
    if (!player_) return;
    player_->pause();
    playing_ = false;
}

// Music that was started and has played to its end comes back when the
// show is moved into it again.
void XSoundTrackResource::setTime(float seconds) {
    if (player_) player_->setTime(seconds, playing_);
}

void XSoundTrackResource::unLoadResource() {
    if (player_) player_->release();
    player_.reset();
    playing_ = false;
}
