#pragma once
// A tile map for collision: equal rectangular cells, each solid or empty,
// over the hitbox that covers the whole grid. Cells are read and written one
// by one, by rectangles, and from and to a text of separated values.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geom.h"
#include "tessel/masks/Hitbox.h"

namespace tessel::masks {

class Pixelmask;

class Grid : public Hitbox {
public:
    TESSEL_REFLECT()

    // Sizes in pixels; (x, y) is the grid's offset from its entity. A zero
    // size throws "Illegal Grid, sizes cannot be 0.".
    Grid(int width, int height, int tileWidth, int tileHeight, int x = 0, int y = 0);

    // The cell operations take pixel coordinates within the grid instead of
    // cell indices.
    bool usePositions = false;
    // The most storage a grid may take (a row record per row and a bit per
    // cell, were every cell set): past it the constructor throws
    // "Illegal Grid, too many cells." instead of trying. Far above any level:
    // a 100,000 x 100,000 pixel level in 10-pixel cells takes 13 MB.
    static constexpr uint64_t kMaxStorageBytes = uint64_t{256} << 20;

    int columns = 0;
    int rows = 0;
    // data[row][column]; a row grows when a cell past its end is set, and a
    // cell past its end reads as empty.
    std::vector<std::vector<bool>> data;

    virtual int getTileWidth() const;
    virtual int getTileHeight() const;

    virtual bool getTile(int column = 0, int row = 0) const;
    virtual void setTile(int column = 0, int row = 0, bool solid = true);
    virtual void clearTile(int column = 0, int row = 0);
    // The cell index lies inside the grid (position mode does not apply).
    virtual bool checkTile(int column, int row) const;
    virtual void setRect(int column = 0, int row = 0, int width = 1, int height = 1, bool solid = true);
    virtual void clearRect(int column = 0, int row = 0, int width = 1, int height = 1);

    // Cells whose text reads as an integer above 0 become solid, any other
    // non-empty text clears its cell, empty pieces leave theirs alone.
    virtual void loadFromString(const std::string& text, const std::string& columnSep = ",",
                                const std::string& rowSep = "\n");
    // "1" for a solid cell and "0" for an empty one.
    virtual std::string saveToString(const std::string& columnSep = ",",
                                     const std::string& rowSep = "\n") const;

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    // Pixel hit tests do not exist on this platform: a trace line, no collision.
    virtual bool collidePixelmask(Pixelmask& other);
    // The smaller component of `axis` into point.x, the larger into point.y.
    virtual void squareProjection(const platform::Point& axis, platform::Point& point) const;
    // Draws the cell boundaries and the solid cells into the screen buffer.
    void debugDraw(platform::Graphics& graphics, double scaleX, double scaleY) override;

    platform::Rectangle _tile;
    std::shared_ptr<platform::Rectangle> _rect;
    std::shared_ptr<platform::Point> _point;
    std::shared_ptr<platform::Point> _point2;

private:
    // By cell index, whatever the mode.
    bool cell(int column, int row) const;
    void setCell(int column, int row, bool solid);
    // Is any cell solid in the inclusive cell range? (rx, ry) is the box's
    // position within the grid's entity box.
    bool anySolid(double rx, double ry, double width, double height) const;
};

}  // namespace tessel::masks
