/*
 * Plays the mixer's sound through a Web Audio script processor. open makes the processor and tells
 * the mixer the latency, and start connects it. From then on the browser asks for each buffer
 * through vestara_web_audio_mix, which leads to mix, and the script copies the result into its two
 * channels. The context and the node are kept on Module, so one output is served at a time; the
 * destructor drops the node but leaves the context for the next output.
 */
#include "web/WebAudioOutput.h"

#include <emscripten.h>

#include <cmath>

#include "audio/Mixer.h"
#include "audio/SoundOutput.h"
#include "quenda/CXAudio.h"

namespace {

// Returns the frames the output holds beyond the buffer being filled, or -1
// where the browser has no Web Audio.
EM_JS(int, webAudioOpen, (void* output, int frames, int rate), {
    const Context = typeof AudioContext !== "undefined" ? AudioContext
                    : typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null;
    if (!Context) return -1;
    let context = Module.vestaraAudioContext;
    if (!context || context.sampleRate !== rate) {
        // The constructor throws for a sample rate the browser does not support.
        try {
            context = new Context({sampleRate: rate});
        } catch (e) {
            return -1;
        }
        Module.vestaraAudioContext = context;
    }
    if (context.state !== "running") {
        // Either gesture may come first; resuming a context that already runs changes nothing.
        const resume = () => context.resume();
        document.addEventListener("pointerdown", resume, {once: true});
        document.addEventListener("keydown", resume, {once: true});
    }
    const node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = (event) => {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const n = left.length;
        const at = Module._vestara_web_audio_mix(output, n) >> 2;
        const mixed = HEAPF32;
        for (let i = 0; i < n; ++i) {
            // The shift by 2 made a byte address an index of floats: 4096 becomes 1024. The heap
            // view is read after the mix call, since memory growth replaces it.
            left[i] = mixed[at + 2 * i];
            right[i] = mixed[at + 2 * i + 1];
        }
    };
    Module.vestaraAudioNode = node;
    // The buffer being played while this one fills, and what the system adds after it.
    const later = (context.baseLatency || 0) + (context.outputLatency || 0);
    return frames + Math.round(later * rate);
});

EM_JS(void, webAudioConnect, (int on), {
    const node = Module.vestaraAudioNode;
    if (!node) return;
    if (on) {
        node.connect(Module.vestaraAudioContext.destination);
    } else {
        node.disconnect();
        // The handler holds the output's address, so it must go before the output does. With the
        // node dropped, a later connect does nothing.
        node.onaudioprocess = null;
        Module.vestaraAudioNode = null;
    }
});

}  // namespace

// C linkage and KEEPALIVE let the script find this as Module._vestara_web_audio_mix.
extern "C" EMSCRIPTEN_KEEPALIVE float* vestara_web_audio_mix(quenda::WebAudioOutput* output, int frames) {
    return output->mix(frames);
}

namespace quenda {

std::unique_ptr<AudioOutput> openSoundOutput(Mixer& mixer, std::string& error) {
    auto sound = std::make_unique<WebAudioOutput>(mixer);
    if (!sound->open(error)) return nullptr;
    return sound;
}

WebAudioOutput::~WebAudioOutput() {
    // An output that failed to open made no node, so the one on Module is not its to remove.
    if (open_) webAudioConnect(0);
}

bool WebAudioOutput::open(std::string& error) {
    // Counted in frames: 2048 plus a reported 0.02 s at 44100 Hz gives 2048 + 882 = 2930.
    const int latency = webAudioOpen(this, kFrames, XAUDIO_RATE);
    if (latency < 0) {
        error = "this browser has no Web Audio";
        return false;
    }
    mixer_.setLatency(static_cast<uint32_t>(latency));
    open_ = true;
    return true;
}

void WebAudioOutput::start() {
    if (open_) webAudioConnect(1);
}

float* WebAudioOutput::mix(int frames) {
    // The processor's buffers are all of one size.
    if (frames > kFrames) frames = kFrames;
    // Two floats a frame, so the limit above keeps the mix within the buffer's 4096. The next call
    // overwrites what is returned.
    mixer_.mix(buffer_.data(), static_cast<size_t>(frames));
    return buffer_.data();
}

}  // namespace quenda
