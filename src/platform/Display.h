#pragma once
// A minimal display list: what the engine needs to put its screen in a window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Events.h"
#include "platform/geom.h"

typedef struct _cairo cairo_t;

namespace platform {

class DisplayObjectContainer;
class Stage;
class Graphics;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // The local transform; x and y are its translation.
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m) { matrix_ = m; }
    double x() const { return matrix_.tx; }
    double y() const { return matrix_.ty; }
    void setX(double v) { matrix_.tx = v; }
    void setY(double v) { matrix_.ty = v; }

    bool visible = true;
    double alpha = 1.0;
    std::string name;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    // The stage pointer position in this object's coordinates.
    double mouseX() const;
    double mouseY() const;
    // This object's transform to stage coordinates.
    Matrix concatenatedMatrix() const;

    // Draws this object (and its children) with `toTarget` mapping its local
    // coordinates to the target's, at the inherited alpha (which already holds
    // this object's own alpha). The caller skips invisible objects.
    virtual void render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const;

protected:
    void listenersChanged() override;

private:
    friend class DisplayObjectContainer;
    Matrix matrix_;
    DisplayObjectContainer* parent_ = nullptr;
    uint64_t serial_;  // creation order; keys the registry the frame event walks
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;
    // Appends (or moves to the top) `child`; when this container is on the
    // stage, "addedToStage" is queued for the child and dispatched by the next
    // poll of the loop, never from inside this call.
    void addChild(const DisplayObjectPtr& child);
    void removeChild(const DisplayObjectPtr& child);
    void removeChild(DisplayObject* child);
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    void render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const override;

private:
    std::vector<DisplayObjectPtr> children_;
};

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;
    // Vector drawing of this sprite, drawn beneath its children.
    Graphics& graphics();
    void render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const override;

private:
    std::unique_ptr<Graphics> graphics_;
};

using SpritePtr = std::shared_ptr<Sprite>;

enum class PixelSnapping { Never, Always, Auto };

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    BitmapDataPtr bitmapData;
    PixelSnapping pixelSnapping;
    bool smoothing;
    void render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const override;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

enum class StageAlign { TopLeft, Top, Left, Center };
enum class StageQuality { Low, Medium, High, Best };
enum class StageScaleMode { NoScale, ShowAll, ExactFit, NoBorder };
enum class StageDisplayState { Normal, FullScreen };

class Stage : public DisplayObjectContainer {
public:
    Stage();
    int stageWidth = 0;
    int stageHeight = 0;
    // Pointer position in window pixels.
    double pointerX = 0;
    double pointerY = 0;
    double frameRate = 60;
    StageAlign align = StageAlign::TopLeft;
    StageQuality quality = StageQuality::High;
    StageScaleMode scaleMode = StageScaleMode::NoScale;
    StageDisplayState displayState = StageDisplayState::Normal;
    uint32_t color = 0xFFFFFF;  // background behind the display list

    // Composes the whole display list into `target` (window-sized).
    void compose(BitmapData& target) const;
};

}  // namespace platform
