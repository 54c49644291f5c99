#pragma once
// What a renderer sees while the draw list is built: where its node lies in render pixels, the alpha
// inherited from canvas groups, and calls that add pictures. Geometry is stored in render pixels
// (origin top left, y down) so the same list serves drawing and pointer hit tests.
#include "engine/render/Transform2D.h"
#include "engine/scene/Math.h"

namespace engine {

class DrawList;
class Fonts;
class Node;
class Picture;
class TextCache;

class DrawCollector {
  public:
    /// The current node's local space (world units, y up) to render pixels.
    const Transform2D& NodeToPixels() const { return nodeToPixels; }
    /// World space to render pixels for the camera being drawn.
    const Transform2D& WorldToPixels() const { return worldToPixels; }
    /// Render pixels per world unit of that camera.
    float PixelsPerUnit() const { return pixelsPerUnit; }
    /// Product of the canvas-group alphas above the current node (1 when none).
    float InheritedAlpha() const { return alpha; }
    /// True while a list is built only to find what lies under the pointer: nothing is rasterized.
    bool ForHitTest() const { return forHitTest; }
    /// The current node.
    Node* CurrentNode() const { return node; }
    /// Fonts and the shared cache of rendered texts (null when no font is open).
    Fonts* fonts() const { return fontsPtr; }
    TextCache* texts() const { return textsPtr; }

    /// Adds a picture (null: plain colour) over the local rectangle [x0,x1] x [y0,y1] of a space mapped
    /// to pixels by `toPixels`, with texture coordinates u0..u1 (left to right) and v0..v1 (top to bottom
    /// of the picture). The local space is y up, so v0 belongs to y1. The colour's alpha is multiplied by
    /// the inherited alpha here.
    void Quad(const Picture* picture, const Transform2D& toPixels, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, Color color);
    /// Adds an indexed triangle list given in world coordinates (meshes of skeleton attachments).
    /// `uv` holds two floats per vertex, `colors` one colour per vertex (alpha inherited as for Quad).
    void TrianglesWorld(const Picture* picture, const float* worldXY, const float* uv, const Color* colors,
                        int vertexCount, const int* indices, int indexCount);
    /// Marks the most recent quad as a pointer target: a press inside it reaches `target` (normally the
    /// current node; the handler is looked up from there up the parents).
    void MarkLastAsTarget(Node* target, bool interfaceElement, bool blocks);

  private:
    friend class RenderSystem;
    DrawList* list = nullptr;
    Fonts* fontsPtr = nullptr;
    TextCache* textsPtr = nullptr;
    Node* node = nullptr;
    Transform2D nodeToPixels;
    Transform2D worldToPixels;
    float pixelsPerUnit = 100;
    float alpha = 1;
    bool forHitTest = false;
};

} // namespace engine
