#pragma once

#include <cstdint>
#include <string>

#include "quenda/Points.h"
#include "quenda/Types.h"

class CXXfs;
namespace quenda { class Device; }

// The 3D device: frame quality, textures, render textures, the camera and
// the blending of what is drawn next.
class CXH3d {
public:
    CXH3d(quenda::Device& device, CXXfs& files);

    void Init();
    // 4x multisampling of the frame.
    void SetAntialias(bool on);
    bool GetAntialias() const;
    // Linear (true) or nearest sampling for every texture.
    void SetBilinealFiltering(bool on);
    bool GetBilinealFiltering() const;

    // The eye, the point looked at and the up direction ((0, 1, 0) when null).
    void SetCameraPosition(const Vector3* eye, const Vector3* lookAt, const Vector3* up);
    // Degrees; a vertical field of view of 0 or less follows the horizontal
    // one and the aspect ratio. Kept from frame to frame.
    void SetProyectionParams(float nearPlane, float farPlane, float hFov, float vFov);

    // The fade of the whole presented frame: 255 leaves it, 0 makes it black.
    void SetGlobalAlpha(uint8_t alpha);
    uint8_t GetGlobalAlpha() const;
    // Blending of screen planes and points: 0 opaque, 1 alpha blend, 2 additive.
    void SetAlphaType(uint32_t type);
    uint32_t GetAlphaType() const;

    // A PNG, JPEG, TGA or BMP file through the engine's files; 0 (with one
    // stderr line) when it does not load.
    uint32_t LoadTextureFromFile(const char* name);
    void UnloadTexture(uint32_t texture);
    bool GetTextureSize(uint32_t texture, int* width, int* height) const;

    // A texture to draw into; `depth` gives it a depth buffer of its own.
    // A size RenderTextureSizeProblem refuses gives 0, with one stderr line.
    uint32_t CreateRenderTexture(int width, int height, bool depth);
    // Why a render texture of that size cannot be made (no area, or more
    // than the pixel budget or the GL driver's longest side); empty if it can.
    std::string RenderTextureSizeProblem(int width, int height) const;
    void DestroyRenderTexture(uint32_t renderTexture);
    // The render texture's image, as a normal texture handle.
    uint32_t GetRenderTextureHandle(uint32_t renderTexture) const;
    // Clears the render texture and sends drawing into it; 0 sends drawing
    // to the frame again.
    void SetRenderTarget(uint32_t renderTexture);
    // Finishes drawing into the current render texture.
    void RenderToTexture();

    // A point facing the camera, drawn over what is there with depth test
    // and no depth write. Points of one texture and blend in a row are
    // drawn together; any other drawing keeps its place in call order.
    void DrawPoint(const POINTSTRUCT* point);
    // The side of a point of size 1.0, in scene units; 10 to begin with.
    void SetPointSize(float units);

private:
    quenda::Device& device_;
    CXXfs& files_;
};
