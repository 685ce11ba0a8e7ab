/*
 * Keeps a set of planes, each drawn by an author's fragment shader, and shows them on the screen
 * or keeps their pictures in targets of their own. A plane's text is compiled at once where GL is
 * there, else at its first draw with GL. Each draw moves the plane's time on at most once per
 * device frame, renders into its target if it has one, then puts the result on the screen: through
 * a copy program from the target, or by running the shader there directly. Channels link the
 * planes, since one may read its own last picture, another plane's, an image, the music or the
 * frame so far. The shared GL objects are made at the first draw that has a program to use.
 */
#include "shaders/ShaderPlanes.h"

#include <cmath>
#include <ctime>

#include "Device.h"
#include "gl/GlDialect.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"
#include "quenda/Report.h"
#include "shaders/ShaderSource.h"

namespace quenda {

// The text moves through these fields: `body` holds it until a compile is tried with GL, then
// `source` keeps it until the placed program is built. With no program and an empty `body` the
// plane draws nothing, and only a reload can bring it back.
struct ShaderPlanes::Plane {
    std::string name;
    std::vector<std::string> uniformNames;
    std::vector<float> uniforms;
    std::string body;  // the source to draw with, until it is compiled
    bool compiled = false;
    std::unique_ptr<ShaderProgram> program;  // over all of the target
    std::string source;                      // compiled, kept for the other one
    std::unique_ptr<ShaderProgram> placed;   // over part of it: made when first needed
    ShaderChannel channels[4];
    bool buffered = false;
    int bufferWidth = 0, bufferHeight = 0;
    std::unique_ptr<ShaderTarget> target;
    // What the plane carries from frame to frame.
    uint32_t frames = 0;
    // The device's frame in which the time last moved on; it counts only while `drawn` is true.
    uint32_t serial = 0;
    bool drawn = false;
    float lastTime = 0;
    // Kept between draws, so that a second draw in the same frame shows the same time and frame
    // number as the first.
    ShaderInputs inputs;
};

namespace {

// Built as a placed program, so fragCoord runs from 0 to iResolution over the quad and the
// division gives 0 to 1, whatever size the buffer has.
const char* const kCopy =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    fragColor = texture(iChannel0, fragCoord / iResolution.xy);\n"
    "}\n";

}  // namespace

ShaderPlanes::ShaderPlanes(Device& device, CXXfs& files) : device_(device), files_(files) {
    // Today's date as the sites give it; the seconds follow the show's time.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date_[0] = static_cast<float>(local.tm_year + 1900);
    // Months count from 0 here, so March is 2, while the year above is the full one.
    date_[1] = static_cast<float>(local.tm_mon);
    date_[2] = static_cast<float>(local.tm_mday);
    // Seconds since midnight: 01:02:03 gives 3723. draw() adds the show's time to it without
    // wrapping, so a show that runs past midnight goes on above 86400 with the same day.
    date_[3] = static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// The planes and the copy program are let go here, not left to the members' own destruction, so
// that their GL objects are deleted while the context is current.
ShaderPlanes::~ShaderPlanes() {
    if (!device_.hasGl()) return;
    device_.makeCurrent();
    planes_.clear();
    copy_.reset();
    // Only the flipped copies made by upright() are in this map. Render textures are handed out
    // from there as they are and stay the device's to delete.
    for (auto& u : upright_) glDeleteTextures(1, &u.second.texture);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    const GLuint textures[] = {black_, music_, frameCopy_};
    for (GLuint t : textures) {
        if (t) glDeleteTextures(1, &t);
    }
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
}

bool ShaderPlanes::read(const std::string& name, std::string& body) {
    std::vector<uint8_t> bytes;
    if (!files_.LoadFile(name.c_str(), bytes, kShaderLimit)) {
        reportf("SHADER", "cannot load \"%s\": %s", name.c_str(), files_.LastError().c_str());
        return false;
    }
    body.assign(bytes.begin(), bytes.end());
    return true;
}

void ShaderPlanes::reportProblems(const Plane& plane, const std::string& log) {
    for (const ShaderProblem& p : ShaderSource::problems(log)) {
        Report r;
        r.tag = "SHADER";
        r.text = p.text;
        r.file = plane.name;
        r.line = p.line;
        report(r);
    }
}

// True means that no error was found, not that there is a program: without GL it is also the
// answer when no check is asked for or no compiler can be asked. `compiled` tells the two apart.
// On failure the plane's earlier program and source are left as they were.
bool ShaderPlanes::compile(Plane& plane, const std::string& body) {
    std::string log;
    if (device_.hasGl()) {
        device_.makeCurrent();
        // The last argument asks for the variant that covers the whole target and skips the place
        // matrix; placedProgram() builds the other one from `source` when a plane first needs it.
        std::unique_ptr<ShaderProgram> built =
            ShaderProgram::build(body, plane.uniformNames, plane.name.c_str(), log, false);
        if (!built) {
            reportProblems(plane, log);
            return false;
        }
        plane.program = std::move(built);
        plane.source = body;
        // A placed program built from the earlier text would otherwise go on being drawn.
        plane.placed.reset();
        plane.compiled = true;
        return true;
    }
    if (!checkWithoutWindow_) return true;
    if (!check_) check_ = std::make_unique<ShaderCheck>();
    // False here means that nobody could judge the shader, so the author gets a warning and the
    // plane is kept. A shader with errors gives true and a log that is not empty.
    if (!check_->compile(ShaderSource::fragment(body, plane.uniformNames), log)) {
        warnf("SHADER", "\"%s\" is not checked: %s", plane.name.c_str(), log.c_str());
        return true;
    }
    if (log.empty()) return true;
    reportProblems(plane, log);
    return false;
}

// Returns 0 only when the file cannot be read. A shader with errors still gets a handle, so that
// reload() can mend it later.
uint32_t ShaderPlanes::create(const std::string& name, const std::vector<std::string>& uniforms) {
    auto plane = std::make_unique<Plane>();
    plane->name = name;
    plane->uniformNames = uniforms;
    plane->uniforms.assign(uniforms.size(), 0.0f);
    if (!read(name, plane->body)) return 0;
    // A shader that does not compile keeps its plane, which draws nothing
    // until a save that does.
    if (!compile(*plane, plane->body)) plane->body.clear();
    // After a successful compile the text lives in `source`. Without GL the body stays, and
    // program() compiles it at the first draw.
    if (plane->compiled) plane->body.clear();
    const uint32_t handle = planes_.add(std::move(plane));
    handles_.push_back(handle);
    return handle;
}

// The context is made current first because removing the plane deletes its programs and target.
// The frame copies are noted last, when the handle is gone from the list, so that the last
// reader's going turns them off.
void ShaderPlanes::destroy(uint32_t handle) {
    if (!planes_.find(handle)) return;
    device_.makeCurrent();
    planes_.remove(handle);
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i] == handle) {
            handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    noteFrameCopies();
}

bool ShaderPlanes::readsFrame(const Plane& plane) {
    for (const ShaderChannel& channel : plane.channels) {
        if (channel.kind == ShaderChannel::Frame) return true;
    }
    return false;
}

// Worked out afresh from all planes rather than counted, so a channel that is set twice or changed
// from Frame to something else needs no bookkeeping.
void ShaderPlanes::noteFrameCopies() {
    bool copied = false;
    for (uint32_t handle : handles_) {
        const Plane* plane = planes_.find(handle);
        copied = copied || (plane && readsFrame(*plane));
    }
    device_.setFrameCopied(copied);
}

// Null `corners` stand for the whole screen, and alpha type 2 is the additive blend, which needs
// what is already there. A shader that may discard pixels passes only if the plane has a target,
// whose copy discards nothing.
bool ShaderPlanes::paintsFrame(const Plane& plane, const ShaderProgram& program, const float corners[8]) const {
    // A buffer is put on the screen by a copy, which paints every pixel.
    return !corners && device_.alphaType() != 2 && !readsFrame(plane) && (plane.target || program.paintsEveryPixel());
}

// The new text is compiled in a trial plane, so a save with errors leaves the running program in
// place. The plane's channels, uniforms, target and frame count carry over to the new shader.
bool ShaderPlanes::reload(uint32_t handle) {
    Plane* plane = planes_.find(handle);
    std::string body;
    if (!plane || !read(plane->name, body)) return false;
    Plane trial;
    trial.name = plane->name;
    trial.uniformNames = plane->uniformNames;
    if (!compile(trial, body)) return false;
    // Without GL there is no program to move across, so the new text waits in `body` for the first
    // draw.
    if (trial.compiled) {
        plane->program = std::move(trial.program);
        plane->source = std::move(trial.source);
        plane->placed.reset();
        plane->compiled = true;
        plane->body.clear();
    } else {
        plane->body = body;
    }
    return true;
}

bool ShaderPlanes::reads(uint32_t handle, const std::string& name) const {
    const Plane* plane = planes_.find(handle);
    return plane && plane->name == name;
}

// A buffered plane is never put on the screen itself; others read it through a channel. The size
// is used when the target is made, at the first draw, so it has to be set before that; zero or
// less means the device's size.
void ShaderPlanes::setBuffer(uint32_t handle, int width, int height) {
    if (Plane* plane = planes_.find(handle)) {
        plane->buffered = true;
        plane->bufferWidth = width;
        plane->bufferHeight = height;
    }
}

void ShaderPlanes::setChannel(uint32_t handle, int index, const ShaderChannel& channel) {
    Plane* plane = planes_.find(handle);
    if (!plane || index < 0 || index >= 4) return;
    plane->channels[index] = channel;
    noteFrameCopies();
}

// The list keeps the length it got in create(), so the pointer to it that draw() puts in the
// inputs stays good. An index outside it is ignored.
void ShaderPlanes::setUniform(uint32_t handle, int index, float value) {
    Plane* plane = planes_.find(handle);
    if (plane && index >= 0 && static_cast<size_t>(index) < plane->uniforms.size()) plane->uniforms[index] = value;
}

// Takes 512 values from each array: the spectrum becomes the first row of the music texture and
// the waveform the second. They are uploaded only when a plane with a music channel is next drawn.
void ShaderPlanes::setMusic(const float* spectrum, const float* waveform) {
    std::copy(spectrum, spectrum + 512, musicLevels_);
    std::copy(waveform, waveform + 512, musicLevels_ + 512);
    musicChanged_ = true;
}

// Gives null while the plane has nothing that compiles. The body is emptied after a failure too,
// so the errors are reported once and not again at every draw.
const ShaderProgram* ShaderPlanes::program(Plane& plane) {
    if (!plane.compiled && !plane.body.empty()) {
        if (!compile(plane, plane.body)) plane.body.clear();
        if (plane.compiled) plane.body.clear();
    }
    return plane.program.get();
}

// Tried only once, since `source` is emptied whether or not the build succeeds. If it fails, the
// program for the whole target is used in its place.
const ShaderProgram* ShaderPlanes::placedProgram(Plane& plane) {
    if (!plane.placed && !plane.source.empty()) {
        std::string log;
        plane.placed = ShaderProgram::build(plane.source, plane.uniformNames, plane.name.c_str(), log);
        plane.source.clear();
    }
    return plane.placed ? plane.placed.get() : plane.program.get();
}

// The list holds this plane too, so one that reads itself is found here. The answer is asked for
// at each draw, so a plane gets its target once another's channel is set to it.
bool ShaderPlanes::needsTarget(uint32_t handle, const Plane& plane) const {
    if (plane.buffered) return true;
    // A plane read by itself or by others keeps its picture.
    for (uint32_t other : handles_) {
        const Plane* p = planes_.find(other);
        if (!p) continue;
        for (const ShaderChannel& c : p->channels) {
            if (c.kind == ShaderChannel::Plane && c.handle == handle) return true;
        }
    }
    return false;
}

// With `drawn` false the next draw counts as a new frame, with iFrame 0 and iTimeDelta 0, and
// self-reading shaders start again from an empty picture.
void ShaderPlanes::resetAll() {
    for (uint32_t handle : handles_) {
        Plane* p = planes_.find(handle);
        if (!p) continue;
        p->frames = 0;
        p->drawn = false;
        if (p->target) p->target->clear();
    }
}

// Needs the context to be current. `vao_` doubles as the sign that everything below has been made.
void ShaderPlanes::ensureGl() {
    if (vao_) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Room for four corners of two floats; drawQuad() uses the same buffer for its triangle of six
    // floats.
    glBufferData(GL_ARRAY_BUFFER, 8 * sizeof(float), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    // Linear and repeating, as the sites sample channels unless told otherwise.
    glGenSamplers(1, &sampler_);
    // The sampler stands in for each texture's own settings. A filter without mipmaps matters
    // here: the textures made in this class have one level only, and GL's default filter would
    // treat them as incomplete.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // One pixel, all zero, bound for a channel that has nothing to show, so that its sampler still
    // reads something defined.
    const uint8_t black[4] = {0, 0, 0, 0};
    glGenTextures(1, &black_);
    glBindTexture(GL_TEXTURE_2D, black_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    std::string log;
    copy_ = ShaderProgram::build(kCopy, {}, "buffer copy", log);
}

void ShaderPlanes::drawQuad(const float positions[8]) {
    const size_t capacity = 8 * sizeof(float);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (positions) {
        // Upper left, upper right, lower right, lower left: a fan.
        refillBuffer(GL_ARRAY_BUFFER, capacity, positions, capacity, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    } else {
        // One triangle over it all: two would meet along a diagonal whose
        // pixels a renderer that draws with the CPU goes over twice.
        const float whole[6] = {-1, -1, 3, -1, -1, 3};
        // The long side of this triangle runs through (1, 1), the target's upper right corner, so
        // it covers the whole square and the rest is clipped.
        refillBuffer(GL_ARRAY_BUFFER, capacity, whole, sizeof whole, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
}

// Gives the texture to bind for an image and sets its size, or 0 when the device has none for this
// handle. A flipped copy is made once and then found by the handle.
GLuint ShaderPlanes::upright(uint32_t texture, int& width, int& height) {
    auto found = upright_.find(texture);
    if (found != upright_.end()) {
        width = found->second.width;
        height = found->second.height;
        return found->second.texture;
    }
    const Texture* t = device_.textures().find(texture);
    const GLuint source = device_.textures().glTexture(texture);
    if (!t || !source) return 0;
    width = t->width;
    height = t->height;
    // A render texture was drawn by GL and stands upright already.
    if (t->renderTarget) return source;
    // Image files are kept top row first; flipped once, on the GPU.
    Upright u{0, width, height};
    glGenTextures(1, &u.texture);
    glBindTexture(GL_TEXTURE_2D, u.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint fbo[2];
    glGenFramebuffers(2, fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, u.texture, 0);
    // The target's rows run from `height` down to 0, which turns the picture over: source row 0
    // lands in row height - 1.
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the default frame buffer bound, so callers must bind the one they draw to after they
    // have gathered their channels.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo);
    upright_.emplace(texture, u);
    return u.texture;
}

// The copy is needed because a shader cannot read the texture or frame buffer it is drawing to.
// When drawing cannot begin, the black pixel is given and the size stays 0, as channelTexture()
// set it.
GLuint ShaderPlanes::copyFrame(int& width, int& height) {
    // Binds where drawing goes, with what waits to be drawn there drawn.
    if (!device_.beginDraw()) return black_;
    device_.targetSize(width, height);
    // The storage is made again only when the target's size changes; the texture and frame buffer
    // names are kept.
    if (!frameCopy_ || width != frameWidth_ || height != frameHeight_) {
        if (!frameCopy_) {
            glGenTextures(1, &frameCopy_);
            glGenFramebuffers(1, &frameFbo_);
        }
        glBindTexture(GL_TEXTURE_2D, frameCopy_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameCopy_, 0);
        frameWidth_ = width;
        frameHeight_ = height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, device_.targetFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return frameCopy_;
}

// Returns 0 when there is nothing to read, which bindChannels() turns into the black pixel.
GLuint ShaderPlanes::channelTexture(uint32_t handle, Plane& plane, const ShaderChannel& channel, int& width,
                                    int& height) {
    width = height = 0;
    switch (channel.kind) {
        case ShaderChannel::Texture:
            return upright(channel.handle, width, height);
        case ShaderChannel::Plane: {
            // A plane that reads itself gets its front picture, the one finished before, while the
            // new one goes to the back. Another plane gives this frame's picture if it was drawn
            // earlier in the frame, else its last one.
            const Plane* source = channel.handle == handle ? &plane : planes_.find(channel.handle);
            if (!source || !source->target) return 0;
            width = source->target->width();
            height = source->target->height();
            return source->target->front();
        }
        case ShaderChannel::Frame:
            return copyFrame(width, height);
        case ShaderChannel::Music:
            if (!music_) {
                glGenTextures(1, &music_);
                glBindTexture(GL_TEXTURE_2D, music_);
                glTexImage2D(GL_TEXTURE_2D, 0, kFilteredFloatFormat, 512, 2, 0, GL_RED, GL_FLOAT, nullptr);
                // The new storage holds nothing yet, so the levels must go up even if they were
                // sent to no one since the last change.
                musicChanged_ = true;
            }
            if (musicChanged_) {
                glBindTexture(GL_TEXTURE_2D, music_);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 512, 2, GL_RED, GL_FLOAT, musicLevels_);
                musicChanged_ = false;
            }
            width = 512;
            height = 2;
            return music_;
        default:
            return 0;
    }
}

void ShaderPlanes::bindChannels(uint32_t handle, Plane& plane, ShaderInputs& inputs) {
    // All textures are gathered before any is bound for drawing. Making or filling one binds it to
    // the active unit, and would push out a channel already bound there.
    GLuint textures[4];
    for (int i = 0; i < 4; ++i) {
        int w = 0, h = 0;
        const GLuint t = channelTexture(handle, plane, plane.channels[i], w, h);
        textures[i] = t ? t : black_;
        inputs.channelResolution[3 * i] = static_cast<float>(w);
        inputs.channelResolution[3 * i + 1] = static_cast<float>(h);
        inputs.channelResolution[3 * i + 2] = 1.0f;
        inputs.channelTime[i] = inputs.time;
    }
    for (int i = 0; i < 4; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glBindSampler(static_cast<GLuint>(i), sampler_);
    }
    // The texture code elsewhere in this class binds without choosing a unit, so unit 0 is made
    // active again.
    glActiveTexture(GL_TEXTURE0);
}

// The channels come before bindBack(), because gathering them may bind other frame buffers. The
// swap comes last, so that a plane reading itself sees the earlier picture during the draw and
// this one afterwards.
void ShaderPlanes::drawIntoTarget(uint32_t handle, Plane& plane) {
    const ShaderProgram* p = plane.program.get();
    ShaderInputs& in = plane.inputs;
    bindChannels(handle, plane, in);
    const float w = static_cast<float>(plane.target->width()), h = static_cast<float>(plane.target->height());
    in.resolution[0] = w;
    in.resolution[1] = h;
    p->use(in);
    plane.target->bindBack();
    // A buffer takes the shader's output as it is, whatever blend the plane has on the screen.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    drawQuad(nullptr);
    plane.target->swap();
}

// `corners` are in the device's screen units with y downwards, in the order upper left, upper
// right, lower right, lower left; null means the whole screen.
void ShaderPlanes::draw(uint32_t handle, const float corners[8], float time) {
    Plane* plane = planes_.find(handle);
    if (!plane || !device_.hasGl()) return;
    device_.makeCurrent();
    // After a device reset all planes start over, not only this one, since they may read each
    // other's pictures.
    if (device_.resets() != resets_) {
        resets_ = device_.resets();
        resetAll();
    }
    const ShaderProgram* p = program(*plane);
    if (!p) return;
    ensureGl();
    const bool keeps = needsTarget(handle, *plane);
    if (keeps && !plane->target) {
        // The target is made once and keeps this size for the plane's life.
        int w = plane->bufferWidth, h = plane->bufferHeight;
        if (w <= 0 || h <= 0) {
            w = device_.width();
            h = device_.height();
        }
        plane->target = std::make_unique<ShaderTarget>(w, h);
    }
    // Once a frame the plane's time moves on (a glow draws it again in the same frame).
    const uint32_t serial = device_.frameSerial();
    const bool newFrame = !plane->drawn || plane->serial != serial;
    if (newFrame) {
        ShaderInputs& in = plane->inputs;
        in.time = time;
        in.timeDelta = plane->drawn ? time - plane->lastTime : 0.0f;
        // Going from 1.96 to 2.0 seconds gives a delta of 0.04 and a rate of 25. On the first
        // draw, or when time stands still or goes back, the rate is 60, which also avoids a
        // division by zero.
        in.frameRate = in.timeDelta > 0 ? 1.0f / in.timeDelta : 60.0f;
        in.frame = static_cast<int>(plane->frames);
        std::copy(date_, date_ + 4, in.date);
        in.date[3] = date_[3] + time;
        in.uniforms = plane->uniforms.data();
        plane->drawn = true;
        plane->serial = serial;
        plane->lastTime = time;
        ++plane->frames;
        // What a plane keeps is kept through frames run without drawing, so
        // that a show brought to a moment has it as a run from the start does.
        if (plane->target) drawIntoTarget(handle, *plane);
    }
    // Frames run without drawing stop here, after the time and the target have moved on.
    if (plane->buffered || !device_.drawing()) return;
    // Asked before `corners` is replaced below, since paintsFrame() knows a whole-screen plane by
    // its null.
    if (!device_.beginDraw(paintsFrame(*plane, *p, corners))) return;
    int tw = 0, th = 0;
    device_.targetSize(tw, th);
    const float sw = static_cast<float>(device_.width()), sh = static_cast<float>(device_.height());
    const float screen[8] = {0, 0, sw, 0, sw, sh, 0, sh};
    const bool whole = !corners;
    if (!corners) corners = screen;
    float positions[8], pixels[8];
    for (int i = 0; i < 4; ++i) {
        // From the screen's units, y down, to clip space, y up. On an 800 by 600 device the corner
        // (400, 150) becomes (0, 0.5), and on a 1600 by 1200 target that is pixel (800, 900).
        positions[2 * i] = corners[2 * i] / sw * 2.0f - 1.0f;
        positions[2 * i + 1] = 1.0f - corners[2 * i + 1] / sh * 2.0f;
        // In the target's pixels, from its bottom left.
        pixels[2 * i] = (positions[2 * i] + 1.0f) * 0.5f * static_cast<float>(tw);
        pixels[2 * i + 1] = (positions[2 * i + 1] + 1.0f) * 0.5f * static_cast<float>(th);
    }
    // The plane's own size in the pixels it covers, and the map from the
    // target's pixels to its own: lower left at 0, upper right at (w, h).
    const float ex[2] = {pixels[4] - pixels[6], pixels[5] - pixels[7]};  // lower left to lower right
    const float ey[2] = {pixels[0] - pixels[6], pixels[1] - pixels[7]};  // lower left to upper left
    const float w = std::hypot(ex[0], ex[1]), h = std::hypot(ey[0], ey[1]);
    // The upper right corner has no part in the map: the quad is taken for a parallelogram given
    // by its other three.
    const float det = ex[0] * ey[1] - ex[1] * ey[0];
    // A plane squeezed to a line or a point has no inverse map and nothing to show. Written this
    // way round, the test also stops a determinant that is not a number.
    if (!(std::fabs(det) > 0)) return;
    // Inverse of [ex ey] / [w h], applied after moving the lower left to 0.
    const float a = ey[1] * w / det, b = -ex[1] * h / det, c = -ey[0] * w / det, d = ex[0] * h / det;
    // For a plane 200 by 100 pixels with its lower left at (300, 50), det is 20000, a and d are 1,
    // b and c are 0, and the last column is (-300, -50). The target's pixel centre (310.5, 60.5)
    // becomes (10.5, 10.5).
    const float place[9] = {a, b, 0, c, d, 0, -(a * pixels[6] + c * pixels[7]), -(b * pixels[6] + d * pixels[7]), 1};
    ShaderInputs copyInputs;
    const ShaderInputs* in = &plane->inputs;
    if (plane->target) {
        // The copy program has no uniforms of an author's, so the null pointer the copy's inputs
        // start with is right for it.
        copyInputs.time = plane->inputs.time;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, plane->target->front());
        glBindSampler(0, sampler_);
        p = copy_.get();
        in = &copyInputs;
    } else {
        // Over the whole screen the map would change nothing, so the cheaper program chosen above
        // stays.
        if (!whole) p = placedProgram(*plane);
        bindChannels(handle, *plane, plane->inputs);
        device_.beginDraw();  // a frame channel's copy bound another frame buffer
    }
    if (!p) return;
    // A copy, so that the size and place of this one draw do not stay in the plane's inputs.
    ShaderInputs drawn = *in;
    drawn.resolution[0] = w;
    drawn.resolution[1] = h;
    std::copy(place, place + 9, drawn.place);
    p->use(drawn);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The plane is opaque: blended over what is there it covers it all the
    // same, so only an additive blend (a glow's copies) reads the frame.
    if (device_.alphaType() == 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    drawQuad(whole ? nullptr : positions);
    // glClear obeys the depth mask, so if it stayed off, later clears would leave the depth buffer
    // as it was.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace quenda
