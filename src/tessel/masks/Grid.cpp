/*
 * Keeps a grid of solid or empty cells as rows of bits, under a Hitbox that spans the whole grid,
 * and answers a collision by turning the other mask's box into a range of cells. The public cell
 * operations first turn pixel positions into cell indices when usePositions is set. They then go
 * through the private cell and setCell, which alone check indices against the grid and grow rows
 * on demand. Text loading splits the text into rows, then into pieces, and parses each piece as an
 * integer; saving writes the same layout back. The constructor checks sizes and storage before it
 * registers the collision handlers and creates the rows.
 */
#include "tessel/masks/Grid.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/masks/Pixelmask.h"

namespace tessel::masks {

namespace {

// The integer reading of level attributes: "0x"/"0X" then hex digits (none
// gives 0), otherwise optional white space, a sign and decimal digits up to
// the first other character; no digit at all gives no value. Never throws.
std::optional<int64_t> parseCell(std::string_view text) {
    // The value of one hex digit, or -1 to end the run of digits.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Only the low 32 bits survive the shifts, so "0xFFFFFFFF" reads as -1 after the signed
        // cast and leaves its cell empty.
        uint32_t v = 0;
        for (size_t i = 2; i < text.size() && hex(text[i]) >= 0; ++i)
            v = (v << 4) | static_cast<uint32_t>(hex(text[i]));
        return static_cast<int32_t>(v);
    }
    // White space is skipped only in the decimal form, so " 0x1" reads the digit 0, stops at 'x'
    // and gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A sign or blank with no digit after it, such as "-" or "abc", gives no value.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    int64_t v = 0;
    // Clamping at 2^40 keeps v * 10 well inside int64 however many digits follow, and a clamped
    // value still reads as above 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 40);
    return negative ? -v : v;
}

// Splits at every occurrence of `sep`; an empty separator splits into characters.
template <class F>
void forEachPiece(std::string_view text, std::string_view sep, F&& f) {
    // With an empty separator, "101" gives three one-character pieces at indexes 0, 1 and 2.
    if (sep.empty()) {
        for (size_t i = 0; i < text.size(); ++i) f(i, text.substr(i, 1));
        return;
    }
    size_t index = 0, start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        // Adjacent or trailing separators give empty pieces: "1,,0," split at "," gives "1", "",
        // "0" and "" at indexes 0 to 3.
        f(index++, text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        start = at + sep.size();
    }
}

// A cell index from a pixel or cell value divided by the cell size.
int cellOf(double v, double size) { return platform::truncToInt(v / size); }

}  // namespace

// tileWidth and tileHeight have a null setter, so they can be read by name but not written.
TESSEL_DEFINE_CLASS(Grid, "tessel.masks.Grid", Hitbox) {
    reflect::plainField(info, "usePositions", &Grid::usePositions);
    reflect::plainField(info, "columns", &Grid::columns);
    reflect::plainField(info, "rows", &Grid::rows);
    info.field("tileWidth", [](Object& o) -> Value { return static_cast<Grid&>(o).getTileWidth(); },
               nullptr);
    info.field("tileHeight", [](Object& o) -> Value { return static_cast<Grid&>(o).getTileHeight(); },
               nullptr);
}

Grid::Grid(int width, int height, int tileWidth, int tileHeight, int x, int y) : Hitbox() {
    // Checked before any division, because the tile sizes are the divisors in cellOf; negative
    // sizes pass and give zero columns or rows below.
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0)
        throw Error("Illegal Grid, sizes cannot be 0.");
    _rect = TSL::rect;
    _point = TSL::point;
    _point2 = TSL::point2;
    // A negative size makes no cells rather than a negative count.
    columns = std::max(0, cellOf(width, tileWidth));
    rows = std::max(0, cellOf(height, tileHeight));
    // A bit per cell rounded up to whole bytes, plus one row record per row, counted in 64 bits so
    // the product cannot overflow. For example, 10,000 rows of 10,000 columns cost 10,000 times (a
    // row record plus 1,250 bytes). The check runs before data.assign, so an oversized grid throws
    // without allocating.
    const uint64_t bytes = uint64_t(rows) * (sizeof(std::vector<bool>) + (uint64_t(columns) + 7) / 8);
    if (bytes > kMaxStorageBytes) throw Error("Illegal Grid, too many cells.");
    _tile = platform::Rectangle(0, 0, tileWidth, tileHeight);
    _x = x;
    _y = y;
    _width = width;
    _height = height;
    usePositions = false;
    // Handlers are keyed by the other mask's class name; pixel masks get the handler that never
    // collides.
    _check["tessel.Mask"] = [this](Mask& o) { return collideMask(o); };
    _check["tessel.masks.Hitbox"] = [this](Mask& o) { return collideHitbox(static_cast<Hitbox&>(o)); };
    _check["tessel.masks.Pixelmask"] = [this](Mask& o) {
        return collidePixelmask(static_cast<Pixelmask&>(o));
    };
    // Rows start empty: no bit is stored until a cell is set, and unstored cells read as empty.
    data.assign(static_cast<size_t>(rows), {});
}

int Grid::getTileWidth() const { return platform::truncToInt(_tile.width); }
int Grid::getTileHeight() const { return platform::truncToInt(_tile.height); }

bool Grid::cell(int column, int row) const {
    // Indices outside the grid read as empty, so no caller needs its own bound check.
    if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
    const auto& r = data[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < r.size() && r[static_cast<size_t>(column)];
}

void Grid::setCell(int column, int row, bool solid) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    auto& r = data[static_cast<size_t>(row)];
    // New cells are filled empty, so setting column 7 in an empty row makes it 8 long with columns
    // 0 to 6 empty.
    if (static_cast<size_t>(column) >= r.size()) r.resize(static_cast<size_t>(column) + 1, false);
    r[static_cast<size_t>(column)] = solid;
}

bool Grid::getTile(int column, int row) const {
    // Negative input is rejected before conversion, because cellOf truncates toward zero: pixel -5
    // with 10-pixel tiles would otherwise read column 0, like pixel 5. Pixel 25 reads column 2.
    if (column < 0 || row < 0) return false;
    if (usePositions) {
        column = cellOf(column, _tile.width);
        row = cellOf(row, _tile.height);
    }
    return cell(column, row);
}

void Grid::setTile(int column, int row, bool solid) {
    if (column < 0 || row < 0) return;
    if (usePositions) {
        column = cellOf(column, _tile.width);
        row = cellOf(row, _tile.height);
    }
    setCell(column, row, solid);
}

void Grid::clearTile(int column, int row) { setTile(column, row, false); }

bool Grid::checkTile(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns && row < rows;
}

// In position mode the sizes are converted too, so a 25-pixel width with 10-pixel tiles covers 2
// cells.
void Grid::setRect(int column, int row, int width, int height, bool solid) {
    if (usePositions) {
        column = cellOf(column, _tile.width);
        row = cellOf(row, _tile.height);
        width = cellOf(width, _tile.width);
        height = cellOf(height, _tile.height);
    }
    // Only the part inside the grid can change.
    int64_t c0 = std::max<int64_t>(column, 0), r0 = std::max<int64_t>(row, 0);
    // The sums are taken in 64 bits so column + width cannot overflow; column -2 with width 5 sets
    // columns 0 to 2.
    int64_t c1 = std::min<int64_t>(int64_t{column} + width, columns);
    int64_t r1 = std::min<int64_t>(int64_t{row} + height, rows);
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c) setCell(static_cast<int>(c), static_cast<int>(r), solid);
}

void Grid::clearRect(int column, int row, int width, int height) {
    setRect(column, row, width, height, false);
}

void Grid::loadFromString(const std::string& text, const std::string& columnSep,
                          const std::string& rowSep) {
    // Example "1,0\n,2": row 0 makes (0,0) solid and clears (1,0); row 1 leaves (0,1) as it was
    // and makes (1,1) solid.
    forEachPiece(text, rowSep, [&](size_t y, std::string_view line) {
        if (line.empty()) return;
        forEachPiece(line, columnSep, [&](size_t x, std::string_view piece) {
            if (piece.empty()) return;
            // Pieces past the grid's columns or rows are dropped; the grid never grows from text.
            if (x >= static_cast<size_t>(columns) || y >= static_cast<size_t>(rows)) return;
            std::optional<int64_t> v = parseCell(piece);
            // A piece with no digits, such as "x", clears its cell.
            setCell(static_cast<int>(x), static_cast<int>(y), v && *v > 0);
        });
    });
}

std::string Grid::saveToString(const std::string& columnSep, const std::string& rowSep) const {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            out += cell(c, r) ? '1' : '0';
            // No separator follows the last column or the last row, and a grid with no rows gives
            // an empty string.
            if (c != columns - 1) out += columnSep;
        }
        if (r != rows - 1) out += rowSep;
    }
    return out;
}

bool Grid::anySolid(double rx, double ry, double width, double height) const {
    // The box's position goes into the shared rectangle when one is set; nothing here reads it
    // back.
    if (_rect) {
        _rect->x = rx;
        _rect->y = ry;
    }
    // Truncation toward zero, so a box up to a cell to the left of (or
    // above) the grid still tests the first column (row).
    int x2 = cellOf(width + rx - 1, _tile.width), y2 = cellOf(height + ry - 1, _tile.height);
    // Example with 10-pixel tiles: rx = -5 and width 10 give x1 = 0 and x2 = cellOf(4) = 0, so
    // only column 0 is tested; rx = 15 gives columns 1 to 2.
    int x1 = cellOf(rx, _tile.width), y1 = cellOf(ry, _tile.height);
    // Cells outside the grid are empty; only the range inside is walked.
    int c0 = std::max(x1, 0), c1 = std::min(x2, columns - 1);
    int r0 = std::max(y1, 0), r1 = std::min(y2, rows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (cell(c, r)) return true;
    return false;
}

bool Grid::collideMask(Mask& other) {
    requireParents(other);
    const Entity& e = *other.parent;
    const Entity& p = *parent;
    // The other entity's box corner minus the grid entity's box corner, both with their origins
    // taken off; the grid's own offset is not added.
    double rx = e.x - e.originX - p.x + p.originX;
    double ry = e.y - e.originY - p.y + p.originY;
    return anySolid(rx, ry, e.width, e.height);
}

bool Grid::collideHitbox(Hitbox& other) {
    requireParents(other);
    // The offsets enter with these signs: the other hitbox's is subtracted.
    double rx = other.parent->x - other._x - parent->x + _x;
    double ry = other.parent->y - other._y - parent->y + _y;
    return anySolid(rx, ry, other._width, other._height);
}

bool Grid::collidePixelmask(Pixelmask&) {
    // There is no pixel hit test here, so the call only writes a trace line and reports no
    // collision.
    platform::trace("Grid", 332,
                    "Pixelmasks will not work in targets other than flash due to hittest not being "
                    "implemented in NME.");
    return false;
}

void Grid::squareProjection(const platform::Point& axis, platform::Point& point) const {
    if (axis.y > axis.x) {
        point.x = axis.x;
        point.y = axis.y;
    } else {
        point.x = axis.y;
        point.y = axis.x;
    }
}

void Grid::debugDraw(platform::Graphics&, double, double) {
    // Draws nothing without a screen buffer or a parent entity.
    platform::BitmapData* target = TSL::buffer.get();
    if (!target || !parent) return;
    const uint32_t blue = 0xFF0000FF;
    double camX = TSL::camera ? TSL::camera->x : 0, camY = TSL::camera ? TSL::camera->y : 0;
    // The screen position of the grid's top-left corner: the grid's offset plus the entity's
    // position minus the camera's, or minus 0 without a camera.
    double px = _x + parent->x - camX, py = _y + parent->y - camY;
    double tw = getTileWidth(), th = getTileHeight();
    // All fills happen between lock and unlock.
    target->lock();
    // One-pixel lines at the interior cell boundaries only: 3 columns give lines at 1 and 2 tile
    // widths, and none at the outer edges.
    for (int i = 1; i < columns; ++i) target->fillRect(platform::Rectangle(px + i * tw, py, 1, _height), blue);
    for (int i = 1; i < rows; ++i) target->fillRect(platform::Rectangle(px, py + i * th, _width, 1), blue);
    for (int r = 0; r < rows; ++r) {
        const auto& row = data[static_cast<size_t>(r)];
        // Only stored bits are walked; cells past a row's end are empty and draw nothing.
        for (size_t c = 0; c < row.size() && c < static_cast<size_t>(columns); ++c)
            if (row[c])
                target->fillRect(platform::Rectangle(px + static_cast<double>(c) * tw, py + r * th, tw, th),
                                 blue);
    }
    target->unlock();
}

}  // namespace tessel::masks
