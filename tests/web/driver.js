// Drives the exported page for the browser tests, as ?test= says, and posts
// what it finds to the test's server:
//   play                 start, then pairs of (audio context time, show time) at /report/play
//   sound                start, then the loudness of what the page hands to Web Audio
//                        over a second and a half (RMS of the samples) at /report/sound
//   frames&times=A,B,..  start, then the picture at each time (RGBA) at /frame?t=..&w=..&h=..
//   hold&at=T            start and hold the show at T (for a picture of the page)
//   state                the page's state and message, at /report/state
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const post = (path, body) => fetch(path, { method: "POST", body: body });
  const report = (name, value) => post("/report/" + name, JSON.stringify(value));
  const message = () => {
    const box = document.getElementById("message");
    return { visible: !box.classList.contains("hidden") && box.offsetHeight > 0, text: box.innerText };
  };
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

  async function until(test, what) {
    for (let i = 0; i < 600; ++i) {
      if (test()) return;
      if (window.vestaraState === "error" || window.vestaraState === "no-webgl") {
        throw new Error(what + ": the page says " + window.vestaraState + ": " + message().text);
      }
      await sleep(50);
    }
    throw new Error("no " + what + " within 30 s (state " + window.vestaraState + ")");
  }

  async function started() {
    await until(() => window.vestaraState === "ready", "player ready");
    window.vestaraStart();
    await until(() => window.vestaraFirstFrameAt !== undefined, "first frame");
  }

  async function run() {
    const test = params.get("test");
    if (test === "state") {
      await sleep(500);
      return report("state", { state: window.vestaraState, message: message() });
    }
    await started();
    const firstFrameMs = window.vestaraFirstFrameAt - window.vestaraStartedAt;
    if (test === "play") {
      const context = Module.vestaraAudioContext;
      const samples = [];
      for (let i = 0; i < 40; ++i) {
        samples.push([context.currentTime, Module._vestara_web_shown_time(), performance.now() / 1000]);
        await sleep(100);
      }
      return report("play", { audio: context.state, rate: context.sampleRate, firstFrameMs: firstFrameMs, samples: samples });
    }
    if (test === "sound") {
      // Every buffer the player mixes for the audio context, as the context takes it.
      const mix = Module._vestara_web_audio_mix;
      let squares = 0, samples = 0;
      Module._vestara_web_audio_mix = (output, frames) => {
        const at = mix(output, frames);
        const mixed = new Float32Array(Module.HEAPU8.buffer, at, 2 * frames);
        for (let i = 0; i < mixed.length; ++i) squares += mixed[i] * mixed[i];
        samples += mixed.length;
        return at;
      };
      await sleep(1500);
      Module._vestara_web_audio_mix = mix;
      return report("sound", { rms: samples ? Math.sqrt(squares / samples) : 0, frames: samples / 2 });
    }
    if (test === "frames") {
      const size = Module._malloc(8);
      for (const t of params.get("times").split(",")) {
        const at = Module._vestara_web_frame_at(Number(t), size);
        const w = Module.HEAP32[size >> 2], h = Module.HEAP32[(size >> 2) + 1];
        const pixels = at ? Module.HEAPU8.slice(at, at + w * h * 4) : new Uint8Array(0);
        await post("/frame?t=" + t + "&w=" + w + "&h=" + h, pixels);
      }
      Module._free(size);
      return report("frames", { firstFrameMs: firstFrameMs });
    }
    if (test === "hold") {
      Module._vestara_web_hold(Number(params.get("at")));
      await sleep(300);
      return report("hold", { held: Module._vestara_web_shown_time() });
    }
  }

  run().catch((e) => report("failure", { text: String(e.message || e) }));
})();
