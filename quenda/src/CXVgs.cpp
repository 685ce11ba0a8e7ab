/*
 * Opens the engine's window through the device, presents or discards frames, and reads finished
 * frames back. Most calls go straight to the shared device; kept here are the show command, the
 * list of layers and the queued readback. Init has to come before SelectGraphMode for its show
 * command to count. QueueFrameRead and TakeFrameRead work as a pair: the first switches the frame
 * to presenting for reading, the second switches that off once no read is left.
 */
#include "quenda/CXVgs.h"

#include "Device.h"
#include "gl/GlFrame.h"
#include "gl/GlReadback.h"
#include "quenda/CXDebug.h"
#include "quenda/Seams.h"

CXVgs::CXVgs(quenda::Device& device) : device_(device) {}

CXVgs::~CXVgs() { dropReadback(); }

// Its buffers belong to the context that is open now.
void CXVgs::dropReadback() {
    // With nothing to free, the context is left alone, so this can run before a window was ever
    // opened.
    if (!readback_) return;
    device_.makeCurrent();
    readback_.reset();
}

// The show command is only stored; openWindow hands it to the device.
void CXVgs::Init(HINSTANCE, int showCommand) {
    quenda::seams::trace("CXVgs", "Init", showCommand);
    showCommand_ = showCommand;
}

int CXVgs::SelectGraphMode(int width, int height, int bpp, int refresh, char* title, HWND* window, int windowed,
                           int stencil, int backBuffers, int accum, int vsync) {
    // Both overloads trace the same operation, told apart by "own" and "given". A null title is
    // replaced because streaming a null string is undefined. The colour depth, refresh rate,
    // stencil, back buffers and accumulation are traced and not used further.
    quenda::seams::trace("CXVgs", "SelectGraphMode", width, height, bpp, refresh, title ? title : "", "own",
                         windowed, stencil, backBuffers, accum, vsync);
    const int ok = openWindow(width, height, title, nullptr, window, windowed == 0, vsync);
    return ok;
}

int CXVgs::SelectGraphMode(int width, int height, int bpp, int refresh, char* title, HWND window, int windowed,
                           int stencil, int backBuffers, int accum, int vsync) {
    quenda::seams::trace("CXVgs", "SelectGraphMode", width, height, bpp, refresh, title ? title : "", "given",
                         windowed, stencil, backBuffers, accum, vsync);
    return openWindow(width, height, title, window, nullptr, windowed == 0, vsync);
}

int CXVgs::openWindow(int width, int height, const char* title, HWND foreign, HWND* created, bool fullScreen,
                      int vsync) {
    // Comes before the device opens again, while the context that holds the readback's buffers is
    // still there. Reads still queued are lost with it.
    dropReadback();
    std::string error;
    if (!device_.open(width, height, title, foreign, fullScreen, showCommand_, vsync, error)) {
        const std::string text = "Cannot open the engine window: " + error;
        // Fatal does not return: it throws or ends the process. A caller that gets a result
        // therefore gets 1.
        CXDebug::Fatal(text.c_str(), "Vestara Error", 1);
    }
    // Null when the caller gave a window of its own, as there is then no new one to hand back.
    if (created) *created = reinterpret_cast<HWND>(device_.nativeWindowId());
    return 1;
}

void CXVgs::SetClearColor(uint32_t rgb) {
    quenda::seams::trace("CXVgs", "SetClearColor", rgb);
    device_.setClearColor(rgb);
}

uint32_t CXVgs::GetClearColor() const { return device_.clearColor(); }

uint32_t CXVgs::CreateLayer3D() {
    layers_.push_back(Layer());
    quenda::seams::trace("CXVgs", "CreateLayer3D");
    // The handle is the index plus one: the first layer is 1 and sits at layers_[0], which leaves
    // 0 to mean no layer.
    return static_cast<uint32_t>(layers_.size());
}

void CXVgs::SetLayerProperty(uint32_t layer, int visible, int order, int flags) {
    quenda::seams::trace("CXVgs", "SetLayerProperty", layer, visible, order, flags);
    // Handle 0 must be caught before the subtraction below, where it would wrap to a huge index.
    if (layer == 0 || layer > layers_.size()) return;
    layers_[layer - 1] = Layer{visible, order, flags};
}

bool CXVgs::IsLayerVisible(uint32_t layer) const {
    return layer != 0 && layer <= layers_.size() && layers_[layer - 1].visible != 0;
}

void CXVgs::RenderScene(const void*, const void*, uint32_t) {
    quenda::seams::trace("CXVgs", "RenderScene");
    device_.present();
}

void CXVgs::SetInputListener(quenda::InputListener listener) { device_.setInputListener(std::move(listener)); }

void CXVgs::SetWindowSize(int width, int height) { device_.setWindowSize(width, height); }

void CXVgs::GetWindowSize(int& width, int& height) const { device_.windowSize(width, height); }

bool CXVgs::WindowTakesDirectDrawing() const { return device_.takesDirectDrawing(); }

void CXVgs::PresentToTexture(bool on) { device_.setPresentToTexture(on); }

void CXVgs::DrawIntoWindow(bool on) { device_.setDrawIntoWindow(on); }

uint32_t CXVgs::FrameTexture() const { return device_.finishedTexture(); }

void CXVgs::SwapWindow() { device_.swapWindow(); }

void CXVgs::WaitForInput(int milliseconds) { device_.waitForInput(milliseconds); }

void CXVgs::KeepOpen() { device_.keepOpen(); }

void CXVgs::DiscardScene() {
    quenda::seams::trace("CXVgs", "DiscardScene");
    device_.discardFrame();
}

void CXVgs::SkipDrawing(bool on) { device_.skipDrawing(on); }

void CXVgs::ResetDrawingState() { device_.resetDrawingState(); }

bool CXVgs::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // When the read fails, width and height keep the caller's values.
    if (!device_.readFrame(rgba)) return false;
    width = device_.width();
    height = device_.height();
    return true;
}

bool CXVgs::QueueFrameRead() {
    // The frame is tested for null first, since the last check dereferences it. Before the first
    // present there is no picture to queue.
    if (!device_.frame() || device_.framesPresented() == 0 || !device_.frame()->presentedReadable()) return false;
    device_.makeCurrent();
    // Made on first use and with the context current, so a show that never reads frames back has
    // no readback.
    if (!readback_) readback_ = std::make_unique<quenda::GlReadback>();
    // While reads are queued the next frames are presented ready for reading.
    device_.frame()->setPresentForReading(true);
    return readback_->queue(*device_.frame());
}

bool CXVgs::TakeFrameRead(uint8_t* rgba) {
    if (!readback_) return false;
    device_.makeCurrent();
    const bool taken = readback_->take(rgba);
    // Looked at after the take: while other reads still wait, frames go on being presented for
    // reading, and the take that empties the queue ends it.
    if (readback_->queued() == 0 && device_.frame()) device_.frame()->setPresentForReading(false);
    return taken;
}

// Also 0 after a window is reopened, which drops the readback.
int CXVgs::FrameReadsQueued() const { return readback_ ? readback_->queued() : 0; }

bool CXVgs::HasWindow() const { return device_.hasWindow(); }

void CXVgs::SetWindowTitle(const char* title) { device_.setTitle(title); }

std::string CXVgs::GetWindowTitle() const { return device_.title(); }

void CXVgs::SetFullScreen(bool on) { device_.setFullScreen(on); }

bool CXVgs::IsFullScreen() const { return device_.fullScreen(); }

uint32_t CXVgs::FramesPresented() const { return device_.framesPresented(); }
